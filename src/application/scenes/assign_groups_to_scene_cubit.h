#pragma once

#include "core/event_bus.h"
#include "core/state_holder.h"
#include "domain/groups/group_repository.h"
#include "domain/scenes/light_scene_repository.h"

#include <memory>
#include <variant>

namespace orbilume::application {

struct AssignGroupsToSceneInitial
{
    bool operator==(const AssignGroupsToSceneInitial &) const = default;
};
struct AssignGroupsToSceneLoading
{
    bool operator==(const AssignGroupsToSceneLoading &) const = default;
};
/// The new group set was written; the scene as handed to the request and
/// the requested groups.
struct AssignGroupsToSceneSuccess
{
    domain::LightScene scene;
    core::OrderedSet<domain::Group> groups;
    bool operator==(const AssignGroupsToSceneSuccess &) const = default;
};
struct AssignGroupsToSceneFailure
{
    domain::DomainError error;
    bool operator==(const AssignGroupsToSceneFailure &) const = default;
};
/// Nothing was written: an added group already belongs to another default scene.
struct AssignGroupsToSceneDefaultSceneConflict
{
    bool operator==(const AssignGroupsToSceneDefaultSceneConflict &) const = default;
};
/// Nothing was written: another scene of a scene group holding this scene
/// already controls an added group.
struct AssignGroupsToSceneSceneGroupConflict
{
    bool operator==(const AssignGroupsToSceneSceneGroupConflict &) const = default;
};

using AssignGroupsToSceneState =
    std::variant<AssignGroupsToSceneInitial, AssignGroupsToSceneLoading, AssignGroupsToSceneSuccess,
                 AssignGroupsToSceneFailure, AssignGroupsToSceneDefaultSceneConflict,
                 AssignGroupsToSceneSceneGroupConflict>;

/// Makes a set of groups the complete group set of a scene, under two rules:
/// a group belongs to at most one default scene, and no two scenes of a
/// scene group control the same group. Only added groups are checked. The
/// scene and group lists are told through the event bus; every call runs to
/// its end (no busy guard).
class AssignGroupsToSceneCubit : public core::StateHolder<AssignGroupsToSceneState>
{
public:
    AssignGroupsToSceneCubit(std::shared_ptr<domain::LightSceneRepository> sceneRepository,
                             std::shared_ptr<domain::GroupRepository> groupRepository,
                             core::EventBus &bus);

    QCoro::Task<> setAssignedGroups(domain::LightScene scene,
                                    core::OrderedSet<domain::Group> groups);

private:
    std::shared_ptr<domain::LightSceneRepository> m_sceneRepository;
    std::shared_ptr<domain::GroupRepository> m_groupRepository;
    // The bus is a root-scope singleton that outlives every state holder.
    core::EventBus &m_bus;
};

} // namespace orbilume::application
