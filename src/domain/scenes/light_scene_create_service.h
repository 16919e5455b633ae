#pragma once

#include "light_scene.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::domain {

class LightSceneRepository;

/// Creates scenes, optionally with the settings of a template scene.
class LightSceneCreateService
{
public:
    explicit LightSceneCreateService(std::shared_ptr<LightSceneRepository> repository);

    /// Throws `DomainErrorException(nameValidation)` before anything is sent
    /// for an invalid name. With a template the created scene is written
    /// once more with its settings; a failure there leaves the scene
    /// created without them and reaches the caller. Answers the last stored scene.
    QCoro::Task<LightScene> createScene(QString iconTag, QString name,
                                        std::optional<LightScene> templateScene = std::nullopt);

private:
    std::shared_ptr<LightSceneRepository> m_repository;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
