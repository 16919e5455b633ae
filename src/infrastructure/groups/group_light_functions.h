#pragma once

#include "domain/groups/group.h"
#include "infrastructure/mappings/aggregated_group.h"

namespace orbilume::infrastructure {

/// The states of a group's automatic light functions, read from the task
/// modules of its aggregated group as the store holds them.
class GroupLightFunctions
{
public:
    /// Motion sensor control, automatic light control and, only when the
    /// group has HCL sequencers, automatic colour control (the highest state
    /// of them); each `unavailable` unless `features` allow it.
    static domain::Group::LightFunctionStates statesOf(const AggregatedGroup &group,
                                                       const domain::FeatureSet &features);
    /// No module: unavailable; running: active; else configured when one of
    /// its scenes switches it on, otherwise unconfigured.
    template<typename Module>
    static domain::LightFunctionState stateOf(const std::optional<Module> &module)
    {
        if (!module) {
            return domain::LightFunctionState::unavailable;
        }
        if (module->active()) {
            return domain::LightFunctionState::active;
        }
        for (const dto::TaskModuleScene &scene : module->scenes()) {
            if (scene.sceneMemory().active()) {
                return domain::LightFunctionState::configured;
            }
        }
        return domain::LightFunctionState::unconfigured;
    }
};

} // namespace orbilume::infrastructure
