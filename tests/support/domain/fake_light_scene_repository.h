#pragma once

#include "domain/scenes/light_scene_repository.h"

#include "core/id_extensions.h"

#include <stdexcept>
#include <vector>

namespace orbilume::test {

/// A scene repository that stores at once and records creations and writes;
/// created scenes get the ids "scene1", "scene2", ...
class FakeLightSceneRepository : public domain::LightSceneRepository
{
public:
    std::vector<domain::LightScene> scenes;
    std::vector<domain::LightScene> created;
    std::vector<domain::LightScene> writes;
    bool failWrites = false;

    QCoro::Task<core::OrderedSet<domain::LightScene>>
    findByIds(core::OrderedSet<QString> ids) override
    {
        core::OrderedSet<domain::LightScene> found;
        for (const domain::LightScene &scene : scenes) {
            if (ids.contains(scene.id())) {
                found.insert(scene);
            }
        }
        co_return found;
    }
    QCoro::Task<domain::LightScene> applyChangedAttributes(domain::LightScene stored,
                                                           domain::LightScene changed) override
    {
        Q_UNUSED(stored);
        if (failWrites) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
        writes.push_back(changed);
        scenes = core::replaceById(scenes, changed);
        co_return changed;
    }
    QCoro::Task<std::vector<domain::LightScene>> findAll() override { co_return scenes; }
    QCoro::Task<std::vector<domain::LightScene>> findAllScenes() override { co_return scenes; }
    QCoro::Task<std::vector<domain::SceneGroup>> findAllSceneGroups() override { co_return {}; }
    QCoro::Task<std::vector<domain::LightScene>> findAllDefaultScenes() override { co_return {}; }
    QCoro::Task<std::vector<domain::LightScene>>
    findByGroupIds(core::OrderedSet<QString> groupIds) override
    {
        Q_UNUSED(groupIds);
        co_return scenes;
    }
    QCoro::Task<std::optional<domain::LightScene>> findLastTriggeredScene() override
    {
        co_return std::nullopt;
    }
    QCoro::Task<domain::LightScene> create(domain::LightScene scene) override
    {
        created.push_back(scene);
        const domain::LightScene stored(scene.iconTag(),
                                        QStringLiteral("scene%1").arg(created.size()), scene.name(),
                                        scene.scenarios(), scene.isDefault(), scene.type());
        scenes.push_back(stored);
        co_return stored;
    }
    QCoro::Task<> delete_(QString id) override
    {
        scenes = core::removeById(scenes, id);
        co_return;
    }
};

} // namespace orbilume::test
