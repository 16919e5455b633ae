#pragma once

#include "get_groups_state.h"

#include "application/utils/update_state.h"
#include "core/async_mutex.h"
#include "core/event_bus.h"
#include "core/state_holder.h"
#include "domain/building_structure/device_position.h"
#include "domain/scenes/light_scene.h"

#include <memory>

namespace orbilume::domain {
class BuildingRepository;
class GroupRepository;
class LightSceneRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// All light groups of the installation for the screens that show groups:
/// the names first, then the full groups. It follows the update states of
/// groups and scenes on the event bus: groups being changed are marked as
/// updating and reloaded once the change has finished. The finished and
/// failed updates are handled one at a time, in arrival order.
class GetGroupsCubit : public core::StateHolder<GetGroupsState>
{
public:
    GetGroupsCubit(std::shared_ptr<domain::GroupRepository> groups,
                   std::shared_ptr<domain::BuildingRepository> buildings,
                   std::shared_ptr<domain::LightSceneRepository> scenes, const core::EventBus &bus);

    /// From `initial` or `error` the names first; then the full groups.
    QCoro::Task<> getAllGroups();
    bool isLoading() const;

    std::optional<domain::DevicePosition> getDevicePosition(const QString &id) const;
    /// The groups containing any device placed on the position.
    core::OrderedSet<domain::Group> getGroupsOfDevicePosition(const QString &id) const;

private:
    using GroupUpdate = std::shared_ptr<const UpdateState<domain::Group>>;
    using SceneUpdate = std::shared_ptr<const UpdateState<domain::LightScene>>;

    void onGroupUpdate(const GroupUpdate &update);
    void onSceneUpdate(const SceneUpdate &update);
    QCoro::Task<> handleGroupsFinishedOrFailed(GroupUpdate update);
    QCoro::Task<> handleScenesInProgress(SceneUpdate update);
    QCoro::Task<> handleScenesFinished(SceneUpdate update);

    QCoro::Task<> updateGroupStatesFromRepository(core::OrderedSet<QString> ids);
    QCoro::Task<> updateAllGroupStatesFromRepository();
    QCoro::Task<core::OrderedSet<QString>>
    getAffectedGroupIds(core::OrderedSet<domain::LightScene> scenes);
    void replaceGroupStatesWithUpdatingGroupStates(const core::OrderedSet<domain::Group> &groups);
    core::OrderedSet<QString> updatingIds() const;
    void publishGroupStates();
    void publishError(domain::DomainError error);

    std::shared_ptr<domain::GroupRepository> m_groups;
    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::LightSceneRepository> m_scenes;
    std::vector<GroupState> m_groupStates;
    core::AsyncMutex m_mutex;
};

} // namespace orbilume::application
