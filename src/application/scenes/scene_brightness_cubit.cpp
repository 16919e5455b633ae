/*
 * Turns the light functions a scene holds for one group into an editable brightness state and
 * passes the edits to the scene configuration service. initialStateFor builds the starting state,
 * the update methods change one or a few fields of it, and handOver converts the initial and the
 * edited state into a full configuration plus the changed values. Two coroutines read sensor
 * values for `m_group` and merge them into the state as it is after the read, so edits made
 * meanwhile are kept.
 */
#include "scene_brightness_cubit.h"

#include "extended_parameters_constants.h"

#include "core/detach.h"

#include <algorithm>

namespace orbilume::application {

using domain::Brightness;
using domain::DeviceFeature;

// initialStateFor is called while the base class is still waiting to be constructed, so it must
// work from its arguments alone and not touch members. The group is copied for the later sensor
// reads.
SceneBrightnessCubit::SceneBrightnessCubit(
    std::shared_ptr<domain::SceneConfigurationService> service, const core::EventBus &bus,
    const domain::LightScene &scene, const domain::Group &group)
    : SceneConfigurationTabCubit(std::move(service), bus, initialStateFor(group, scene))
    , m_group(group)
{}

// A light sensor alone is not enough: the group must also have a brightness that can be regulated.
bool SceneBrightnessCubit::supportsAutomaticBrightness(const domain::Group &group)
{
    return group.supportedFeatures().supports(DeviceFeature::lightSensing) && group.hasBrightness();
}

// Walks through the group's functions, each of which fills only its own fields; whatever no
// function sets keeps the default of SceneBrightnessState. If several functions set the same
// field, the last one wins.
SceneBrightnessState SceneBrightnessCubit::initialStateFor(const domain::Group &group,
                                                           const domain::LightScene &scene)
{
    SceneBrightnessState state;
    for (const domain::LightFunctionPtr &function : scene.functions(group.id())) {
        if (const auto *onOff = dynamic_cast<const domain::OnOffFunction *>(function.get())) {
            state.isOn = onOff->isOn();
        } else if (const auto *fixed =
                       dynamic_cast<const domain::FixedBrightness *>(function.get())) {
            // Both brightness fields start out equal, so switching automatic mode on or off before
            // any edit does not change the level.
            state.brightness = fixed->brightness();
            state.automaticBrightness = fixed->brightness();
        } else if (const auto *automatic =
                       dynamic_cast<const domain::AutomaticBrightness *>(function.get())) {
            state.enableAutomaticBrightness = true;
            state.automaticBrightnessNominalValue = automatic->nominalValue();
            state.brightness = automatic->brightness();
            state.automaticBrightness = automatic->brightness();
            state.baseTargetValue = automatic->baseTargetValue();
            state.shutOffThreshold = automatic->shutOffThreshold();
            // Optional readings fall back to the value already in the state, so a missing one
            // leaves the default standing. The same pattern serves the optional fields below.
            state.currentSensorValue =
                automatic->currentSensorValue().value_or(state.currentSensorValue);
            state.currentTargetValue =
                automatic->currentTargetValue().value_or(state.currentTargetValue);
            state.shutOffDelay = automatic->shutOffDelay().value_or(state.shutOffDelay);
            if (const auto &correction = automatic->dynamicValueCorrection()) {
                state.dynamicCorrectionValueOnOff =
                    correction->active.value_or(state.dynamicCorrectionValueOnOff);
                state.dynamicCorrectionValue =
                    correction->correctionFactor.value_or(state.dynamicCorrectionValue);
            }
            state.adjustmentSpeed = automatic->adjustmentSpeed().value_or(state.adjustmentSpeed);
            if (automatic->minDimLevel()) {
                state.minDimLevel = automatic->minDimLevel();
            }
            // Switching off is allowed when there is no minimum level or the minimum is 0. A
            // minimum with the DALI value 85 gives false.
            state.canTurnOffSwitchState =
                !automatic->minDimLevel() || automatic->minDimLevel()->daliValue() == 0;
        }
    }
    state.isDimmable = group.hasBrightness();
    state.supportsAutomaticBrightness = supportsAutomaticBrightness(group);
    state.groupSupportsLightSensing = state.supportsAutomaticBrightness;
    return state;
}

// Builds two views of the same edit: `configuration` is the complete state and stays empty when
// nothing differs from the initial state, while `transfer` describes single changes for use on
// other groups. The service is called in either case, so edits that were taken back also reach it,
// as an empty configuration.
void SceneBrightnessCubit::handOver(const SceneBrightnessState &initial,
                                    const SceneBrightnessState &next)
{
    std::optional<domain::SceneBrightnessConfiguration> configuration;
    if (!(next == initial)) {
        configuration = domain::SceneBrightnessConfiguration{
            .isDimmable = next.isDimmable,
            .supportsAutomaticBrightness = next.supportsAutomaticBrightness,
            .groupSupportsLightSensing = next.groupSupportsLightSensing,
            .enableAutomaticBrightness = next.enableAutomaticBrightness,
            .isOn = next.isOn,
            .brightness = next.brightness,
            .automaticBrightnessNominalValue = next.automaticBrightnessNominalValue,
            .automaticBrightness = next.automaticBrightness,
            .shutOffDelay = next.shutOffDelay,
            .currentSensorValue = next.currentSensorValue,
            .currentTargetValue = next.currentTargetValue,
            .dynamicValueCorrectionOnOff = next.dynamicCorrectionValueOnOff,
            .dynamicValueCorrectionValue = next.dynamicCorrectionValue,
            .adjustmentSpeed = next.adjustmentSpeed,
            .minDimLevel = next.minDimLevel,
            .shutOffThreshold = next.shutOffThreshold,
            .baseTargetValue = next.baseTargetValue,
        };
    }
    // An empty optional stands for "unchanged" here. `baseTargetValue` is already optional in the
    // state, so it is compared directly; one that is unset in `next` also travels as empty.
    const domain::TransferBrightnessConfiguration transfer{
        .enableAutomaticBrightness =
            changedValue(initial.enableAutomaticBrightness, next.enableAutomaticBrightness),
        .isOn = changedValue(initial.isOn, next.isOn),
        .brightness = changedValue(initial.brightness, next.brightness),
        .automaticBrightnessNominalValue = changedValue(initial.automaticBrightnessNominalValue,
                                                        next.automaticBrightnessNominalValue),
        .automaticBrightness = changedValue(initial.automaticBrightness, next.automaticBrightness),
        .shutOffDelay = changedValue(initial.shutOffDelay, next.shutOffDelay),
        .currentSensorValue = changedValue(initial.currentSensorValue, next.currentSensorValue),
        .currentTargetValue = changedValue(initial.currentTargetValue, next.currentTargetValue),
        .baseTargetValue =
            initial.baseTargetValue == next.baseTargetValue ? std::nullopt : next.baseTargetValue,
        .dynamicValueCorrectionOnOff =
            changedValue(initial.dynamicCorrectionValueOnOff, next.dynamicCorrectionValueOnOff),
        .dynamicValueCorrectionValue =
            changedValue(initial.dynamicCorrectionValue, next.dynamicCorrectionValue),
        .adjustmentSpeed = changedValue(initial.adjustmentSpeed, next.adjustmentSpeed),
        // A cleared minimum travels as level 0 ("none" on the gateway), so
        // that "May switch off" reaches the other groups too.
        .minDimLevel = initial.minDimLevel == next.minDimLevel
                           ? std::nullopt
                           : std::optional(next.minDimLevel.value_or(Brightness(0))),
        .canTurnOffSwithState =
            changedValue(initial.canTurnOffSwitchState, next.canTurnOffSwitchState),
        .shutOffThreshold = changedValue(initial.shutOffThreshold, next.shutOffThreshold),
    };
    m_service->updateBrightnessConfiguration(configuration, transfer);
}

void SceneBrightnessCubit::updateIsOn(bool isOn)
{
    updateField(&SceneBrightnessState::isOn, isOn);
}

void SceneBrightnessCubit::updateBrightness(Brightness brightness)
{
    updateField(&SceneBrightnessState::brightness, brightness);
}

void SceneBrightnessCubit::updateAutomaticBrightness(Brightness brightness)
{
    updateField(&SceneBrightnessState::automaticBrightness, brightness);
}

// Carries the level of the mode being left into the mode being entered, so the shown brightness
// does not jump. Enabling with a manual level of 60 and an automatic level of 40 sets both to 60;
// if the automatic level is then changed to 30, disabling sets both to 30.
void SceneBrightnessCubit::enableAutomaticBrightness(bool enable)
{
    auto next = state();
    const Brightness taken = enable ? next.brightness : next.automaticBrightness;
    next.enableAutomaticBrightness = enable;
    next.brightness = taken;
    next.automaticBrightness = taken;
    updateState(next);
    if (enable) {
        // Shows the group's sensor values on top of whatever the state is then.
        core::detach(updateCurrentSensorValue(), QStringLiteral("Daylight harvesting sensor read"));
    }
}

void SceneBrightnessCubit::updateShutOffDelay(int minutes)
{
    updateField(&SceneBrightnessState::shutOffDelay, minutes);
}

// Sets only the flag; the minimum level is a separate field, changed by updateMinDimLevel.
void SceneBrightnessCubit::updateShutOffDelayOnOff(bool canTurnOff)
{
    updateField(&SceneBrightnessState::canTurnOffSwitchState, canTurnOff);
}

void SceneBrightnessCubit::updateShutOffThreshold(int threshold)
{
    updateField(&SceneBrightnessState::shutOffThreshold, threshold);
}

// 0 means "no minimum" and empties the field. Other values are read in the scale that Brightness
// currently uses and stored by their DALI value; in a percent scale, 150 is first limited to 100.
void SceneBrightnessCubit::updateMinDimLevel(int value)
{
    auto next = state();
    if (value == 0) {
        next.minDimLevel.reset();
    } else {
        // The percent scales convert 1..100 only; the tab offers no more.
        const int shown =
            Brightness::type() == domain::BrightnessType::dali ? value : std::clamp(value, 1, 100);
        next.minDimLevel = Brightness::fromDali(Brightness::getDaliValue(shown));
    }
    updateState(next);
}

void SceneBrightnessCubit::updateAdjustmentSpeed(const QString &speed)
{
    auto next = state();
    if (speed == QStringLiteral("medium")) {
        next.adjustmentSpeed = domain::AdjustmentSpeed::medium;
    } else if (speed == QStringLiteral("fast")) {
        next.adjustmentSpeed = domain::AdjustmentSpeed::fast;
    } else {
        // Any text other than "medium" and "fast" selects slow, the empty string included.
        next.adjustmentSpeed = domain::AdjustmentSpeed::slow;
    }
    updateState(next);
}

void SceneBrightnessCubit::updateDynamicValueCorrectionOnOff(bool active)
{
    updateField(&SceneBrightnessState::dynamicCorrectionValueOnOff, active);
}

// Takes the slider tick, not the stored value: tick 0 is stored as 110, tick 30 as 80 and tick 100
// as 10.
void SceneBrightnessCubit::updateDynamicValueCorrectionValue(int tick)
{
    updateField(&SceneBrightnessState::dynamicCorrectionValue,
                ExtendedParametersConstants::tickToDynamicCorrectionValue(tick));
}

void SceneBrightnessCubit::updateBaseTargetValue(int value)
{
    updateField(&SceneBrightnessState::baseTargetValue, domain::BaseTargetValue(value));
}

// The result goes through `publishOnly`, whereas adoptCurrentBaseTargetValue passes its result to
// `updateState` as the user's edits do.
QCoro::Task<> SceneBrightnessCubit::updateCurrentSensorValue()
{
    auto alive = lifetime().token();
    auto service = m_service;
    auto reading = service->getCurrentSensorValue(m_group);
    const std::pair<int, int> values = co_await reading;
    alive.ensure();
    // Read after the suspension on purpose: a copy taken before it would overwrite edits made
    // while the sensor was being read.
    auto next = state();
    next.currentSensorValue = values.first;
    next.currentTargetValue = values.second;
    publishOnly(next);
}

QCoro::Task<> SceneBrightnessCubit::adoptCurrentBaseTargetValue()
{
    auto alive = lifetime().token();
    auto service = m_service;
    // Service and group are held as locals because the second read starts before the token is
    // checked. Between the two reads no member may be used, as the cubit may already be released.
    const domain::Group group = m_group;
    auto readingTarget = service->getBaseTargetValueOfGroup(group);
    const domain::BaseTargetValue baseTargetValue = co_await readingTarget;
    auto readingValues = service->getCurrentSensorValue(group);
    const std::pair<int, int> values = co_await readingValues;
    alive.ensure();
    // All three values enter the state in one step, so a failure of either read leaves the state
    // unchanged.
    auto next = state();
    next.baseTargetValue = baseTargetValue;
    next.currentSensorValue = values.first;
    next.currentTargetValue = values.second;
    updateState(next);
}

// The hint flags are only ever set to true here, and they go through `publishField` rather than
// `updateField`, which the setters for scene values use.
void SceneBrightnessCubit::updateHintForMissingInputHasBeenShown()
{
    publishField(&SceneBrightnessState::hintForMissingInputHasBeenShown, true);
}

void SceneBrightnessCubit::updateHintForMissingDimmableLightsHasBeenShown()
{
    publishField(&SceneBrightnessState::hintForMissingDimmableLightsHasBeenShown, true);
}

} // namespace orbilume::application
