/*
 * Holds one scene's presence-detection settings for one group while they are edited. The starting
 * state combines what the group supports with what the scene's motion-sensor function contains.
 * Each value setter copies the current state, changes one field and passes the copy to
 * updateState, while handOver turns a starting and an edited state into the two arguments of the
 * service call. The hint setters go through publishOnly instead, and none of their flags appears
 * in what handOver sends.
 */
#include "scene_presence_detection_cubit.h"

namespace orbilume::application {

using domain::DeviceFeature;
using domain::LightFunctionType;

// initialStateFor is evaluated before the base class is constructed, so it may work only from its
// arguments and must not touch members or state().
ScenePresenceDetectionCubit::ScenePresenceDetectionCubit(
    std::shared_ptr<domain::SceneConfigurationService> service, const core::EventBus &bus,
    const domain::LightScene &scene, const domain::Group &group)
    : SceneConfigurationTabCubit(std::move(service), bus, initialStateFor(group, scene))
{}

// The support flags come from the group alone, the configured values from the scene. A group
// without a stored presence function therefore still gets correct support flags, and its other
// fields keep the defaults of ScenePresenceDetectionState.
ScenePresenceDetectionState
ScenePresenceDetectionCubit::initialStateFor(const domain::Group &group,
                                             const domain::LightScene &scene)
{
    ScenePresenceDetectionState state{
        .groupSupportsPresenceDetection =
            group.supportedFeatures().supports(DeviceFeature::motionSensing),
        .groupSupportsOnOff = group.hasOnState(),
        .groupSupportsDimmable = group.hasBrightness(),
    };
    // Kept in a local because the raw pointer taken in the loop points into an object that this
    // collection holds.
    const domain::LightFunctions functions =
        scene.functions(group.id(), core::OrderedSet{LightFunctionType::motionSensorControl});
    for (const domain::LightFunctionPtr &function : functions) {
        // The pointer form of dynamic_cast yields null for a function of another type, which is
        // then skipped.
        if (const auto *presence =
                dynamic_cast<const domain::PresenceDetection *>(function.get())) {
            state.motionControlActive = presence->active();
            state.motionControlAutomaticMode = presence->automaticMode();
            state.motionControlShutOffDelayInMinutes = presence->shutOffDelay();
            state.baseLightActive = presence->baseLight().active.isOn;
            state.baseLightBrightness = presence->baseLight().brightness;
            state.baseLightTimeDurationMode = presence->baseLight().timeDurationMode.isOn;
            state.baseLightFollowUpTimeMinutes = presence->baseLight().followUpTime.value;
            // The first presence function decides; a later one would otherwise overwrite its
            // values.
            break;
        }
    }
    return state;
}

// Sends the service a full configuration beside a field-by-field comparison, both built from the
// same pair of states.
void ScenePresenceDetectionCubit::handOver(const ScenePresenceDetectionState &initial,
                                           const ScenePresenceDetectionState &next)
{
    // Stays empty when the edited state equals the starting one. If the brightness is the only
    // edit and is set back to its first value, no configuration is passed, though the service is
    // still called.
    std::optional<domain::ScenePresenceDetectionConfiguration> configuration;
    if (!(next == initial)) {
        configuration = domain::ScenePresenceDetectionConfiguration{
            .motionControlActive = next.motionControlActive,
            .motionControlAutomaticMode = next.motionControlAutomaticMode,
            .motionControlShutOffDelayInMinutes = next.motionControlShutOffDelayInMinutes,
            .baseLightActive = next.baseLightActive,
            .baseLightBrightness = next.baseLightBrightness,
            .baseLightTimeDurationMode = next.baseLightTimeDurationMode,
            .baseLightFollowUpTimeMinutes = next.baseLightFollowUpTimeMinutes,
        };
    }
    // Each field compares its own pair of values, so a new setting has to be added here as well as
    // in the full configuration above.
    const domain::TransferPresenceDetectionConfiguration transfer{
        .motionControlActive = changedValue(initial.motionControlActive, next.motionControlActive),
        .motionControlAutomaticMode =
            changedValue(initial.motionControlAutomaticMode, next.motionControlAutomaticMode),
        .motionControlShutOffDelayInMinutes = changedValue(
            initial.motionControlShutOffDelayInMinutes, next.motionControlShutOffDelayInMinutes),
        .baseLightActive = changedValue(initial.baseLightActive, next.baseLightActive),
        .baseLightBrightness = changedValue(initial.baseLightBrightness, next.baseLightBrightness),
        .baseLightTimeDurationMode =
            changedValue(initial.baseLightTimeDurationMode, next.baseLightTimeDurationMode),
        .baseLightFollowUpTimeMinutes =
            changedValue(initial.baseLightFollowUpTimeMinutes, next.baseLightFollowUpTimeMinutes),
    };
    m_service->updatePresenceDetectionConfiguration(configuration, transfer);
}

// Like the setters below, it works on a copy of the whole state, so earlier edits and the hint
// flags are carried along.
void ScenePresenceDetectionCubit::updateMotionControlActive(bool active)
{
    auto next = state();
    next.motionControlActive = active;
    updateState(next);
}

void ScenePresenceDetectionCubit::updateMotionControlAutomaticMode(domain::AutomaticMode mode)
{
    auto next = state();
    next.motionControlAutomaticMode = mode;
    updateState(next);
}

void ScenePresenceDetectionCubit::updateMotionControlShutOffDelayInMinutes(int minutes)
{
    auto next = state();
    next.motionControlShutOffDelayInMinutes = minutes;
    updateState(next);
}

void ScenePresenceDetectionCubit::updateBaseLightActive(bool active)
{
    auto next = state();
    next.baseLightActive = active;
    updateState(next);
}

void ScenePresenceDetectionCubit::updateBaseLightBrightness(domain::Brightness brightness)
{
    auto next = state();
    next.baseLightBrightness = brightness;
    updateState(next);
}

void ScenePresenceDetectionCubit::updateBaseLightTimeDurationMode(bool timeDurationMode)
{
    auto next = state();
    next.baseLightTimeDurationMode = timeDurationMode;
    updateState(next);
}

void ScenePresenceDetectionCubit::updateBaseLightFollowUpTimeMinutes(int minutes)
{
    auto next = state();
    next.baseLightFollowUpTimeMinutes = minutes;
    updateState(next);
}

// The flag is only ever raised here; no method in this class lowers it again.
void ScenePresenceDetectionCubit::updateHintForMissingPresenceDetectionHasBeenShown()
{
    auto next = state();
    next.hintForMissingPresenceDetectionHasBeenShown = true;
    publishOnly(next);
}

void ScenePresenceDetectionCubit::updateHintForMissingDimmableLightsHasBeenShown()
{
    auto next = state();
    next.hintForMissingDimmableLightHasBeenShown = true;
    publishOnly(next);
}

void ScenePresenceDetectionCubit::updateHintForMissingOnOffLightsHasBeenShown()
{
    auto next = state();
    next.hintForMissingOnOffLightHasBeenShown = true;
    publishOnly(next);
}

} // namespace orbilume::application
