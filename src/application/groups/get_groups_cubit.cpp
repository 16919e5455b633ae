/*
 * Maintains the working list m_groupStates and publishes sorted copies of it. Bus updates enter
 * through onGroupUpdate() and onSceneUpdate(): a start marks entries as updating, while a finish
 * reloads them from the repository, which replaces the marked entries with unmarked ones. Handlers
 * of finished and failed updates hold m_mutex across their awaits; the marking of entries does not
 * wait for it. A change to the list becomes visible only through publishGroupStates().
 */
#include "get_groups_cubit.h"

#include "application/scenes/scene_management_cubit.h"
#include "core/detach.h"
#include "domain/building_structure/building_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/scenes/light_scene_repository.h"

namespace orbilume::application {

using domain::Group;
using domain::LightScene;

namespace {

// Builds an entry that carries its group, unlike the name-only entries of the first loading phase.
// The search by id in this class skips entries without a group.
GroupState fullEntry(const Group &group, bool isUpdating = false)
{
    return GroupState{domain::GroupName::withoutValidation(group.name().text()), group, isUpdating};
}

} // namespace

GetGroupsCubit::GetGroupsCubit(std::shared_ptr<domain::GroupRepository> groups,
                               std::shared_ptr<domain::BuildingRepository> buildings,
                               std::shared_ptr<domain::LightSceneRepository> scenes,
                               const core::EventBus &bus)
    : StateHolder(GetGroupsState{})
    , m_groups(std::move(groups))
    , m_buildings(std::move(buildings))
    , m_scenes(std::move(scenes))
{
    auto groupUpdates = std::make_shared<core::Subscription>(bus.on<UpdateState<Group>>().listen(
        [this](const GroupUpdate &update) { onGroupUpdate(update); }));
    auto sceneUpdates =
        std::make_shared<core::Subscription>(bus.on<UpdateState<LightScene>>().listen(
            [this](const SceneUpdate &update) { onSceneUpdate(update); }));
    // The callbacks capture this without a lifetime check, so both subscriptions have to end with
    // the holder's listeners. The disposer shares their ownership and keeps them subscribed until
    // then.
    listeners().addDisposer([groupUpdates, sceneUpdates] {
        groupUpdates->cancel();
        sceneUpdates->cancel();
    });
}

bool GetGroupsCubit::isLoading() const
{
    return state().status == GetGroupsStatus::initial
           || state().status == GetGroupsStatus::loadingNames;
}

// Works in two phases. From groupStatesAvailable the names phase is skipped, so the list on screen
// stays until the full groups replace it. It takes no lock itself, which lets
// handleGroupsFinishedOrFailed() call it while holding m_mutex.
QCoro::Task<> GetGroupsCubit::getAllGroups()
{
    auto alive = lifetime().token();
    try {
        if (state().status == GetGroupsStatus::initial
            || state().status == GetGroupsStatus::error) {
            emit(GetGroupsState{GetGroupsStatus::loadingNames, std::nullopt, std::nullopt});
            auto groups = m_groups;
            auto fetching = groups->fetchGroupNames();
            const QStringList names = co_await fetching;
            alive.ensure();
            // The old entries are dropped only once the names have arrived; a failed fetch leaves
            // the working list untouched.
            m_groupStates.clear();
            for (const QString &name : names) {
                m_groupStates.push_back(
                    GroupState{domain::GroupName::withoutValidation(name.trimmed()), {}, false});
            }
            publishGroupStates();
        }
        auto reloading = updateAllGroupStatesFromRepository();
        co_await reloading;
        alive.ensure();
        publishGroupStates();
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publishError(error.error);
    }
}

std::optional<domain::DevicePosition> GetGroupsCubit::getDevicePosition(const QString &id) const
{
    return m_buildings->getDevicePositionById(id);
}

// Collects the groups device by device. As the result is a set, a position with two devices in the
// same group yields that group once. An unknown position gives an empty set.
core::OrderedSet<Group> GetGroupsCubit::getGroupsOfDevicePosition(const QString &id) const
{
    core::OrderedSet<Group> groups;
    if (const auto position = getDevicePosition(id)) {
        for (const QString &deviceId : position->deviceIds()) {
            groups.insertAll(m_groups->getByDeviceId(deviceId));
        }
    }
    return groups;
}

void GetGroupsCubit::onGroupUpdate(const GroupUpdate &update)
{
    if (const auto *inProgress = dynamic_cast<const UpdateInProgress<Group> *>(update.get())) {
        // When all groups are affected, the ones to mark come from the repository's current state
        // instead of the update.
        replaceGroupStatesWithUpdatingGroupStates(
            inProgress->areAllDataAffected ? m_groups->state() : inProgress->updatingData);
        publishGroupStates();
    } else if (dynamic_cast<const UpdateFinished<Group> *>(update.get()) != nullptr
               || dynamic_cast<const UpdateFailure<Group> *>(update.get()) != nullptr) {
        // The shared pointer is passed on by value, so the update outlives this callback while the
        // detached handler waits for the mutex and the repository.
        core::detach(handleGroupsFinishedOrFailed(update), QStringLiteral("Group list update"));
    }
}

void GetGroupsCubit::onSceneUpdate(const SceneUpdate &update)
{
    if (dynamic_cast<const UpdateInProgress<LightScene> *>(update.get()) != nullptr) {
        core::detach(handleScenesInProgress(update), QStringLiteral("Group list scene update"));
    } else if (dynamic_cast<const UpdateFinished<LightScene> *>(update.get()) != nullptr) {
        core::detach(handleScenesFinished(update), QStringLiteral("Group list scene update"));
    }
}

QCoro::Task<> GetGroupsCubit::handleGroupsFinishedOrFailed(GroupUpdate update)
{
    auto alive = lifetime().token();
    auto locking = m_mutex.lock();
    // The guard lives until the coroutine ends, so the next finished or failed update starts only
    // after this reload has been published.
    auto guard = co_await locking;
    if (!alive) {
        co_return;
    }
    const auto *finished = dynamic_cast<const UpdateFinished<Group> *>(update.get());
    // A failure does not tell which groups to restore, so everything is reloaded. The rebuilt
    // entries are no longer marked as updating.
    if (finished == nullptr) {
        auto loading = getAllGroups();
        co_await loading;
        co_return;
    }
    try {
        if (finished->areAllDataAffected) {
            auto reloading = updateAllGroupStatesFromRepository();
            co_await reloading;
            alive.ensure();
        } else {
            core::OrderedSet<QString> ids;
            for (const Group &group : finished->updatedData) {
                ids.insert(group.id());
            }
            auto reloading = updateGroupStatesFromRepository(ids);
            co_await reloading;
            alive.ensure();
            // A finish may name fewer groups than its start. If A and B were marked and only A is
            // reported, A is reloaded first, B is still found marked here, and the second reload
            // clears it.
            const core::OrderedSet<QString> stillUpdating = updatingIds();
            if (!stillUpdating.isEmpty()) {
                auto reloadingRest = updateGroupStatesFromRepository(stillUpdating);
                co_await reloadingRest;
                alive.ensure();
            }
        }
        publishGroupStates();
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publishError(error.error);
    }
}

// Marks the groups touched by scenes that are being changed. It takes no lock, so the marks can
// appear while an earlier finish is still reloading.
QCoro::Task<> GetGroupsCubit::handleScenesInProgress(SceneUpdate update)
{
    auto alive = lifetime().token();
    const auto *inProgress = dynamic_cast<const UpdateInProgress<LightScene> *>(update.get());
    core::OrderedSet<QString> ids;
    try {
        auto looking = getAffectedGroupIds(inProgress->updatingData);
        ids = co_await looking;
    } catch (const domain::DomainErrorException &) {
        // Without the ids no group can be marked; the list stays as it is and no error is shown.
        co_return;
    }
    alive.ensure();
    core::OrderedSet<Group> affected;
    // Reads the published state, so nothing is marked while that state holds names only or an
    // error.
    for (const Group &group : state().availableGroups()) {
        if (ids.contains(group.id())) {
            affected.insert(group);
        }
    }
    replaceGroupStatesWithUpdatingGroupStates(affected);
    publishGroupStates();
}

QCoro::Task<> GetGroupsCubit::handleScenesFinished(SceneUpdate update)
{
    auto alive = lifetime().token();
    auto locking = m_mutex.lock();
    auto guard = co_await locking;
    if (!alive) {
        co_return;
    }
    const auto *finished = dynamic_cast<const UpdateFinished<LightScene> *>(update.get());
    try {
        core::OrderedSet<QString> ids;
        // Deleted scenes are reported without their scenes: the groups
        // marked while they were deleted are the ones to reload. Other
        // holders' "all data affected" finishes carry no scenes and change
        // no group.
        if (dynamic_cast<const DeleteLightSceneFinished *>(finished) != nullptr) {
            ids = updatingIds();
        } else {
            auto looking = getAffectedGroupIds(finished->updatedData);
            ids = co_await looking;
            alive.ensure();
        }
        // With no ids the reload returns at once and the unchanged list is published again.
        auto reloading = updateGroupStatesFromRepository(ids);
        co_await reloading;
        alive.ensure();
        publishGroupStates();
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publishError(error.error);
    }
}

// Reloads single groups and replaces their entries. The ids are taken by value because the
// coroutine still needs them after suspending.
QCoro::Task<> GetGroupsCubit::updateGroupStatesFromRepository(core::OrderedSet<QString> ids)
{
    if (ids.isEmpty()) {
        co_return;
    }
    auto alive = lifetime().token();
    auto groups = m_groups;
    auto reading = groups->findByIds(ids);
    const core::OrderedSet<Group> reloaded = co_await reading;
    alive.ensure();
    core::OrderedSet<QString> reloadedIds;
    for (const Group &group : reloaded) {
        reloadedIds.insert(group.id());
    }
    // Erasing and appending run after the await without another suspension, so no other handler
    // sees the list with these groups missing. A newly created group matches no entry here and is
    // simply appended below; publishGroupStates() sorts it into place.
    std::erase_if(m_groupStates, [&reloadedIds](const GroupState &entry) {
        return entry.group && reloadedIds.contains(entry.group->id());
    });
    for (const Group &group : reloaded) {
        m_groupStates.push_back(fullEntry(group));
    }
}

QCoro::Task<> GetGroupsCubit::updateAllGroupStatesFromRepository()
{
    auto alive = lifetime().token();
    auto groups = m_groups;
    auto reading = groups->findAll();
    const core::OrderedSet<Group> all = co_await reading;
    alive.ensure();
    // Clearing the whole list also removes deleted groups, name-only entries and updating marks,
    // which a reload by id would not do for groups that are gone.
    m_groupStates.clear();
    for (const Group &group : all) {
        m_groupStates.push_back(fullEntry(group));
    }
}

// Resolves scenes to the groups they act on. A scene group is followed one level down to its
// member scenes: with members acting on A and B, and on B, the result is A and B. After suspending
// it uses only locals, so it needs no lifetime check.
QCoro::Task<core::OrderedSet<QString>>
GetGroupsCubit::getAffectedGroupIds(core::OrderedSet<LightScene> scenes)
{
    auto sceneRepository = m_scenes;
    core::OrderedSet<QString> ids;
    for (const LightScene &scene : scenes) {
        if (scene.type() == domain::LightSceneType::scenegroup) {
            auto reading = sceneRepository->findByIds(scene.sceneIds());
            const core::OrderedSet<LightScene> members = co_await reading;
            for (const LightScene &member : members) {
                ids.insertAll(member.groupIds());
            }
        } else {
            ids.insertAll(scene.groupIds());
        }
    }
    co_return ids;
}

// Swaps the entries of the given groups for marked ones built from the passed data. A group not
// yet in the list gains an entry.
void GetGroupsCubit::replaceGroupStatesWithUpdatingGroupStates(
    const core::OrderedSet<Group> &groups)
{
    core::OrderedSet<QString> ids;
    for (const Group &group : groups) {
        ids.insert(group.id());
    }
    std::erase_if(m_groupStates, [&ids](const GroupState &entry) {
        return entry.group && ids.contains(entry.group->id());
    });
    for (const Group &group : groups) {
        m_groupStates.push_back(fullEntry(group, true));
    }
}

core::OrderedSet<QString> GetGroupsCubit::updatingIds() const
{
    core::OrderedSet<QString> ids;
    for (const GroupState &entry : m_groupStates) {
        if (entry.isUpdating && entry.group) {
            ids.insert(entry.group->id());
        }
    }
    return ids;
}

// Sorts the working list in place, since the updates above append at its end, and emits a copy.
void GetGroupsCubit::publishGroupStates()
{
    sortGroupStates(m_groupStates);
    emit(GetGroupsState{GetGroupsStatus::groupStatesAvailable, m_groupStates, std::nullopt});
}

// Leaves m_groupStates alone; the error status makes the next getAllGroups() start again with the
// names.
void GetGroupsCubit::publishError(domain::DomainError error)
{
    emit(GetGroupsState{GetGroupsStatus::error, std::nullopt, error});
}

} // namespace orbilume::application
