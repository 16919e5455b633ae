/*
 * Translates between a scene's presence-detection function and the flat state of the tab.
 * initialStateFor unpacks the function into plain fields; the update methods change one field each
 * through the base class; handOver packs the edited state into what the configuration service
 * takes. A new setting therefore has to be added in three places: the state, initialStateFor and
 * both structures in handOver.
 */
#include "scene_presence_detection_cubit.h"

namespace orbilume::application {

using domain::DeviceFeature;
using domain::LightFunctionType;

// The first state comes from the static initialStateFor, because the override stateFor cannot be
// reached while the base class is still being constructed.
ScenePresenceDetectionCubit::ScenePresenceDetectionCubit(
    std::shared_ptr<domain::SceneConfigurationService> service, const core::EventBus &bus,
    const domain::LightScene &scene, const domain::Group &group)
    : SceneConfigurationTabCubit(std::move(service), bus, initialStateFor(group, scene))
{}

ScenePresenceDetectionState
ScenePresenceDetectionCubit::initialStateFor(const domain::Group &group,
                                             const domain::LightScene &scene)
{
    // The capability flags come from the group alone. Fields not named here keep the defaults of
    // the state struct, and they stay that way if the loop below finds no presence function.
    ScenePresenceDetectionState state{
        .groupSupportsPresenceDetection =
            group.supportedFeatures().supports(DeviceFeature::motionSensing),
        .groupSupportsOnOff = group.hasOnState(),
        .groupSupportsDimmable = group.hasBrightness(),
    };
    // Kept in a local so that the functions, and the raw pointer taken from them in the loop, stay
    // valid while they are read.
    const domain::LightFunctions functions =
        scene.functions(group.id(), core::OrderedSet{LightFunctionType::motionSensorControl});
    for (const domain::LightFunctionPtr &function : functions) {
        // The cast gives null for a function of another class, which is then skipped.
        if (const auto *presence =
                dynamic_cast<const domain::PresenceDetection *>(function.get())) {
            state.motionControlActive = presence->active();
            state.motionControlAutomaticMode = presence->automaticMode();
            state.motionControlShutOffDelayInMinutes = presence->shutOffDelay();
            // The base light's values are wrapped in small types; the state holds the bare bool
            // and int, so handOver can compare and copy them directly.
            state.baseLightActive = presence->baseLight().active.isOn;
            state.baseLightBrightness = presence->baseLight().brightness;
            state.baseLightTimeDurationMode = presence->baseLight().timeDurationMode.isOn;
            state.baseLightFollowUpTimeMinutes = presence->baseLight().followUpTime.value;
            // The first presence function wins; later ones are not looked at.
            break;
        }
    }
    return state;
}

void ScenePresenceDetectionCubit::handOver(const ScenePresenceDetectionState &initial,
                                           const ScenePresenceDetectionState &next)
{
    // Stays empty while the state equals the initial one. The comparison covers all fields of the
    // state, not just the seven copied below.
    std::optional<domain::ScenePresenceDetectionConfiguration> configuration;
    if (!(next == initial)) {
        // Carries all seven settings, changed or not. If only the shut-off delay went from 5 to 8,
        // the other six are still filled in with their present values.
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
    // Built field by field from the old and the new value, unlike the full configuration above, so
    // that it describes the difference.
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
    // Called even when nothing differs, so the service also hears, through an empty configuration,
    // that edits were taken back.
    m_service->updatePresenceDetectionConfiguration(configuration, transfer);
}

// The field is named by a member pointer, which lets the base class's updateField serve fields of
// any type.
void ScenePresenceDetectionCubit::updateMotionControlActive(bool active)
{
    updateField(&ScenePresenceDetectionState::motionControlActive, active);
}

void ScenePresenceDetectionCubit::updateMotionControlAutomaticMode(domain::AutomaticMode mode)
{
    updateField(&ScenePresenceDetectionState::motionControlAutomaticMode, mode);
}

void ScenePresenceDetectionCubit::updateMotionControlShutOffDelayInMinutes(int minutes)
{
    updateField(&ScenePresenceDetectionState::motionControlShutOffDelayInMinutes, minutes);
}

void ScenePresenceDetectionCubit::updateBaseLightActive(bool active)
{
    updateField(&ScenePresenceDetectionState::baseLightActive, active);
}

void ScenePresenceDetectionCubit::updateBaseLightBrightness(domain::Brightness brightness)
{
    updateField(&ScenePresenceDetectionState::baseLightBrightness, brightness);
}

void ScenePresenceDetectionCubit::updateBaseLightTimeDurationMode(bool timeDurationMode)
{
    updateField(&ScenePresenceDetectionState::baseLightTimeDurationMode, timeDurationMode);
}

void ScenePresenceDetectionCubit::updateBaseLightFollowUpTimeMinutes(int minutes)
{
    updateField(&ScenePresenceDetectionState::baseLightFollowUpTimeMinutes, minutes);
}

// The hint flags go through publishField instead of updateField, as they are not part of the
// configuration built in handOver. They are only ever set to true here; a state made by
// initialStateFor starts them at false again.
void ScenePresenceDetectionCubit::updateHintForMissingPresenceDetectionHasBeenShown()
{
    publishField(&ScenePresenceDetectionState::hintForMissingPresenceDetectionHasBeenShown, true);
}

void ScenePresenceDetectionCubit::updateHintForMissingDimmableLightsHasBeenShown()
{
    publishField(&ScenePresenceDetectionState::hintForMissingDimmableLightHasBeenShown, true);
}

void ScenePresenceDetectionCubit::updateHintForMissingOnOffLightsHasBeenShown()
{
    publishField(&ScenePresenceDetectionState::hintForMissingOnOffLightHasBeenShown, true);
}

} // namespace orbilume::application
