/*
 * Works out the states of a group's automatic light functions: each task module gives a state
 * through stateOf(), which is then masked by what the group's features allow.
 */
#include "group_light_functions.h"

#include <algorithm>

namespace orbilume::infrastructure {

namespace {

using domain::DeviceFeature;
using domain::LightFunctionState;
using domain::LightFunctionType;

bool allows(LightFunctionType type, const domain::FeatureSet &features)
{
    switch (type) {
    case LightFunctionType::automaticColorControl: return features.supports(DeviceFeature::wwcw);
    case LightFunctionType::automaticLightControl:
        return features.supports(
            std::nullopt, domain::FeatureSet{DeviceFeature::dimmable, DeviceFeature::lightSensing});
    case LightFunctionType::motionSensorControl:
        return features.supports(
            std::nullopt, domain::FeatureSet{DeviceFeature::onoff, DeviceFeature::motionSensing});
    // Types without a condition of their own are not masked.
    default: return true;
    }
}

} // namespace

domain::Group::LightFunctionStates GroupLightFunctions::statesOf(const AggregatedGroup &group,
                                                                 const domain::FeatureSet &features)
{
    domain::Group::LightFunctionStates states;
    // The features win over the module: a running motion sensor control still becomes
    // `unavailable` when allows() refuses it.
    const auto put = [&](LightFunctionType type, LightFunctionState state) {
        states.set(type, allows(type, features) ? state : LightFunctionState::unavailable);
    };
    put(LightFunctionType::motionSensorControl, stateOf(group.motionSensorControlDto()));
    put(LightFunctionType::automaticLightControl, stateOf(group.automaticLightControlDto()));
    const std::vector<dto::ColorSequencer> sequencers = group.hclSequencersDtos();
    // Without sequencers the type is not set at all, whereas the two above are set to
    // `unavailable` when they have no module.
    if (!sequencers.empty()) {
        // std::max compares the enumerators' values, so reordering LightFunctionState changes
        // which sequencer decides.
        LightFunctionState highest = LightFunctionState::unavailable;
        for (const dto::ColorSequencer &sequencer : sequencers) {
            // Wrapped because stateOf() deduces its module type from an optional.
            highest = std::max(highest, stateOf(std::optional<dto::ColorSequencer>(sequencer)));
        }
        put(LightFunctionType::automaticColorControl, highest);
    }
    return states;
}

} // namespace orbilume::infrastructure
