/*
 * Replaces the group set of a scene: works out which groups are added and removed, checks the
 * added ones against other scenes and then writes one updated scene. Bus listeners hear
 * UpdateInProgress first, then UpdateFinished after a write or a conflict, or UpdateFailure on a
 * domain error. The two conflict checks are free coroutines with their own repository pointer and
 * copied arguments, so they do not depend on the cubit staying alive. After a suspension, a state
 * is emitted only while the lifetime token still holds.
 */
#include "assign_groups_to_scene_cubit.h"

#include "application/utils/update_state.h"

namespace orbilume::application {

using domain::Group;
using domain::LightScene;

namespace {

// An empty `b` gives false whatever `a` holds, so a request that only removes groups passes both
// conflict checks.
bool intersects(const core::OrderedSet<QString> &a, const core::OrderedSet<QString> &b)
{
    return std::any_of(a.begin(), a.end(), [&b](const QString &id) { return b.contains(id); });
}

/// Another default scene already controls an added group.
QCoro::Task<bool>
hasDefaultSceneConflict(std::shared_ptr<domain::LightSceneRepository> sceneRepository,
                        LightScene scene, core::OrderedSet<QString> addedIds)
{
    auto reading = sceneRepository->findAllDefaultScenes();
    const std::vector<LightScene> defaults = co_await reading;
    for (const LightScene &other : defaults) {
        // The edited scene is skipped by id: it may itself be among the default scenes, and its
        // own stored groups are no conflict.
        if (other.id() != scene.id() && intersects(other.groupIds(), addedIds)) {
            co_return true;
        }
    }
    co_return false;
}

/// Another scene of a scene group holding the scene controls an added group.
QCoro::Task<bool>
hasSceneGroupConflict(std::shared_ptr<domain::LightSceneRepository> sceneRepository,
                      LightScene scene, core::OrderedSet<QString> addedIds)
{
    auto reading = sceneRepository->findAllSceneGroups();
    const std::vector<domain::SceneGroup> sceneGroups = co_await reading;
    for (const domain::SceneGroup &sceneGroup : sceneGroups) {
        // A scene group without the edited scene puts no rule on it, and skipping it here also
        // saves reading its members.
        if (!sceneGroup.sceneIds().contains(scene.id())) {
            continue;
        }
        auto readingMembers = sceneRepository->findByIds(sceneGroup.sceneIds());
        const core::OrderedSet<LightScene> members = co_await readingMembers;
        // The union starts afresh for each scene group, so scenes are compared only within one
        // scene group. With members A (the edited scene), B holding g1 and C holding g2, it
        // becomes {g1, g2}, and adding g2 to A is a conflict.
        core::OrderedSet<QString> controlled;
        for (const LightScene &member : members) {
            if (member.id() != scene.id()) {
                controlled.insertAll(member.groupIds());
            }
        }
        if (intersects(controlled, addedIds)) {
            co_return true;
        }
    }
    co_return false;
}

} // namespace

AssignGroupsToSceneCubit::AssignGroupsToSceneCubit(
    std::shared_ptr<domain::LightSceneRepository> sceneRepository,
    std::shared_ptr<domain::GroupRepository> groupRepository, core::EventBus &bus)
    : StateHolder(AssignGroupsToSceneInitial{})
    , m_sceneRepository(std::move(sceneRepository))
    , m_groupRepository(std::move(groupRepository))
    , m_bus(bus)
{}

QCoro::Task<> AssignGroupsToSceneCubit::setAssignedGroups(LightScene scene,
                                                          core::OrderedSet<Group> groups)
{
    auto alive = lifetime().token();
    // The lists are told how the request ended also when this holder is
    // released meanwhile, so that no scene or group stays marked as updating.
    core::EventBus *bus = &m_bus;
    // Copied before the first suspension: afterwards the cubit may be gone, and until `alive` has
    // been checked only locals and the by-value parameters may be used.
    auto sceneRepository = m_sceneRepository;
    emit(AssignGroupsToSceneLoading{});
    bus->fire(UpdateInProgress<LightScene>({scene}));
    bus->fire(UpdateInProgress<Group>(groups));
    try {
        core::OrderedSet<QString> newIds;
        for (const Group &group : groups) {
            newIds.insert(group.id());
        }
        // Both sides are compared by id. With current groups {A, B} and requested groups {B, C},
        // `added` becomes {C} and `removed` becomes {A}; B is in neither, so it is not checked for
        // conflicts.
        const core::OrderedSet<Group> current = m_groupRepository->getByIds(scene.groupIds());
        std::vector<Group> added;
        core::OrderedSet<QString> addedIds;
        for (const Group &group : groups) {
            if (std::none_of(current.begin(), current.end(),
                             [&group](const Group &g) { return g.id() == group.id(); })) {
                added.push_back(group);
                addedIds.insert(group.id());
            }
        }
        std::vector<Group> removed;
        for (const Group &group : current) {
            if (!newIds.contains(group.id())) {
                removed.push_back(group);
            }
        }

        // The default-scene rule is tested first and decides the reported conflict. The
        // scene-group check, with its further reads, runs only when no conflict has been found
        // yet.
        std::optional<AssignGroupsToSceneState> conflict;
        if (scene.isDefault()) {
            auto checking = hasDefaultSceneConflict(sceneRepository, scene, addedIds);
            const bool found = co_await checking;
            if (found) {
                conflict = AssignGroupsToSceneDefaultSceneConflict{};
            }
        }
        if (!conflict) {
            auto checking = hasSceneGroupConflict(sceneRepository, scene, addedIds);
            const bool found = co_await checking;
            if (found) {
                conflict = AssignGroupsToSceneSceneGroupConflict{};
            }
        }
        if (conflict) {
            // Nothing was written, but the updating marks set at the start must still be cleared,
            // so a conflict also ends in UpdateFinished, with the scene as it was handed in.
            bus->fire(UpdateFinished<LightScene>({scene}));
            bus->fire(UpdateFinished<Group>(groups));
            if (alive) {
                emit(*conflict);
            }
            co_return;
        }

        // No group can be in both lists, since one holds groups missing from `current` and the
        // other groups found in it. The order of the two calls therefore does not matter, and one
        // write carries both changes.
        auto writing = sceneRepository->update(scene.addGroups(added).removeGroups(removed));
        const LightScene stored = co_await writing;
        bus->fire(UpdateFinished<LightScene>({stored}));
        bus->fire(UpdateFinished<Group>(groups));
        if (alive) {
            emit(AssignGroupsToSceneSuccess{scene, groups});
        }
    } catch (const domain::DomainErrorException &error) {
        // A domain error from the checks or from the write ends here; exceptions of other types
        // pass on to the caller.
        bus->fire(UpdateFailure<LightScene>(error.error));
        bus->fire(UpdateFailure<Group>(error.error));
        if (alive) {
            emit(AssignGroupsToSceneFailure{error.error});
        }
    }
}

} // namespace orbilume::application
