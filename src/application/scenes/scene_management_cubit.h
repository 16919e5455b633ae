#pragma once

#include "application/utils/update_state_holder.h"
#include "core/clock.h"
#include "domain/scenes/light_scene_create_service.h"
#include "domain/scenes/light_scene_repository.h"

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::application {

/// Scenes were deleted: the lists read every scene again.
class DeleteLightSceneFinished : public UpdateFinished<domain::LightScene>
{
public:
    DeleteLightSceneFinished()
        : UpdateFinished<domain::LightScene>({}, true)
    {}
};

/// Creates, renames, re-icons, deletes and calls scenes and sets their
/// default flag, one action at a time (an action while another runs is
/// dropped). Every state also goes to the event bus, which is how the scene
/// lists follow. Scene icons are given as their gateway tag.
class SceneManagementCubit : public UpdateStateHolder<domain::LightScene>
{
public:
    /// How long a created, re-iconed, deleted or re-defaulted scene stays in
    /// progress before it is announced as finished.
    static constexpr core::Milliseconds kSettleDelay{300};

    SceneManagementCubit(std::shared_ptr<domain::LightSceneAdapter> adapter,
                         std::shared_ptr<domain::LightSceneCreateService> createService,
                         std::shared_ptr<domain::LightSceneRepository> repository,
                         core::EventBus &bus, core::Clock &clock);

    QCoro::Task<> triggerScenes(core::OrderedSet<domain::LightScene> scenes);
    QCoro::Task<> createScene(QString name, QString iconTag,
                              std::optional<domain::LightScene> templateScene = std::nullopt);
    QCoro::Task<> renameScene(domain::LightScene scene, QString name);
    QCoro::Task<> changeSceneIcon(domain::LightScene scene, QString iconTag);
    QCoro::Task<> deleteScenes(std::vector<domain::LightScene> scenes);
    /// The first set becomes default, then the second stops being default.
    QCoro::Task<> setAsDefault(core::OrderedSet<domain::LightScene> defaults,
                               core::OrderedSet<domain::LightScene> nonDefaults);

private:
    std::shared_ptr<domain::LightSceneAdapter> m_adapter;
    std::shared_ptr<domain::LightSceneCreateService> m_createService;
    std::shared_ptr<domain::LightSceneRepository> m_repository;
    core::Clock &m_clock;
};

} // namespace orbilume::application
