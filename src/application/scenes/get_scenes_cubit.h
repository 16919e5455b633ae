#pragma once

#include "get_scenes_state.h"

#include "application/utils/update_state.h"
#include "core/async_mutex.h"
#include "core/event_bus.h"
#include "core/state_holder.h"
#include "domain/groups/group.h"
#include "domain/scenes/light_scene_repository.h"

#include <memory>
#include <vector>

namespace orbilume::application {

/// The list of all scenes of the gateway with their updating marks and the
/// last called scene. It follows the update states of scenes (scene groups
/// included) and of groups on the event bus: scenes in progress are marked,
/// finished ones read again, a failure reloads the list. The bus events are
/// handled one at a time, in arrival order.
class GetScenesCubit : public core::StateHolder<GetScenesState>
{
public:
    GetScenesCubit(std::shared_ptr<domain::LightSceneRepository> repository,
                   const core::EventBus &bus);

    bool isLoading() const
    {
        return state().status == GetScenesStatus::initial
               || state().status == GetScenesStatus::loadingScenes;
    }

    /// Reads the whole list again. Gateway errors become the error state;
    /// other failures reach the caller.
    QCoro::Task<> getAllScenes();

private:
    QCoro::Task<> handleSceneUpdate(std::shared_ptr<const UpdateState<domain::LightScene>> update);
    QCoro::Task<> handleGroupUpdate(std::shared_ptr<const UpdateState<domain::Group>> update);
    QCoro::Task<> applySceneUpdate(std::shared_ptr<const UpdateState<domain::LightScene>> update);
    QCoro::Task<> applyGroupUpdate(std::shared_ptr<const UpdateState<domain::Group>> update);
    QCoro::Task<> replaceAllScenes();
    /// Reads the last called scene and publishes the working list with it.
    QCoro::Task<> publishList();
    void markAllUpdating();
    void publish(GetScenesState state);

    std::shared_ptr<domain::LightSceneRepository> m_repository;
    std::vector<SceneState> m_sceneStates;
    core::AsyncMutex m_mutex;
};

} // namespace orbilume::application
