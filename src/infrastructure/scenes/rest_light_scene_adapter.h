#pragma once

#include "core/clock.h"
#include "core/lifetime.h"
#include "domain/scenes/light_scene_repository.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// Calls scenes on the gateway. The gateway applies a scene's memories to
/// its groups and their task modules a moment after the call, so the
/// adapter waits half a second and then refreshes the cached light values
/// of the affected groups and every task module.
class RestLightSceneAdapter final : public domain::LightSceneAdapter
{
public:
    static constexpr core::Milliseconds kSettleDelay{500};

    struct Collaborators
    {
        std::shared_ptr<domain::LightSceneRepository> scenes;
        std::shared_ptr<ISceneRestApi> sceneApi;
        std::shared_ptr<CachedGroupRestApi> groups;
        std::shared_ptr<TaskModuleRestApi> taskModules;
        std::shared_ptr<AggregatedGroupMapping> aggregatedGroups;
    };

    /// `clock` outlives the adapter.
    RestLightSceneAdapter(Collaborators collaborators, core::Clock &clock);

    /// Errors are not caught: a failed call ends the operation before any
    /// refresh, a failed refresh step leaves the later ones undone.
    QCoro::Task<> triggerScene(domain::LightScene scene) override;

private:
    /// The groups of the scene, or of a scene group's sub-scenes.
    QCoro::Task<core::OrderedSet<QString>> affectedGroupIds(domain::LightScene scene);

    Collaborators m_with;
    core::Clock &m_clock;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
