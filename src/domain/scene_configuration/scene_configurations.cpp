/*
 * Gives the records of the three tabs a readable text form and a hash, both built with the helpers
 * from `domain/value_text.h`. Each function names its record's fields by hand, while the defaulted
 * `operator==` in the header picks them up by itself. A field added to a record therefore joins
 * equality at once, but reaches the text and the hash only when it is written in here too. Nothing
 * is kept between calls.
 */
#include "scene_configurations.h"

#include "domain/value_text.h"

namespace orbilume::domain {

QString ScenePresenceDetectionConfiguration::toString() const
{
    // The labels are plain strings beside the members, so renaming a member leaves the printed
    // text as it was until its label is changed too.
    return detail::TextForm(QStringLiteral("ScenePresenceDetectionConfiguration"))
        .field("motionControlActive", motionControlActive)
        .field("motionControlAutomaticMode", motionControlAutomaticMode)
        .field("motionControlShutOffDelayInMinutes", motionControlShutOffDelayInMinutes)
        .field("baseLightActive", baseLightActive)
        .field("baseLightBrightness", baseLightBrightness)
        .field("baseLightTimeDurationMode", baseLightTimeDurationMode)
        .field("baseLightFollowUpTimeMinutes", baseLightFollowUpTimeMinutes)
        .text();
}

QString SceneBrightnessConfiguration::toString() const
{
    // The fields stand in the order of their declaration in the struct, which makes a left-out one
    // easy to spot when the two lists are compared.
    return detail::TextForm(QStringLiteral("SceneBrightnessConfiguration"))
        .field("isDimmable", isDimmable)
        .field("supportsAutomaticBrightness", supportsAutomaticBrightness)
        .field("groupSupportsLightSensing", groupSupportsLightSensing)
        .field("enableAutomaticBrightness", enableAutomaticBrightness)
        .field("isOn", isOn)
        .field("brightness", brightness)
        .field("automaticBrightnessNominalValue", automaticBrightnessNominalValue)
        .field("automaticBrightness", automaticBrightness)
        .field("shutOffDelay", shutOffDelay)
        .field("currentSensorValue", currentSensorValue)
        .field("currentTargetValue", currentTargetValue)
        .field("dynamicValueCorrectionOnOff", dynamicValueCorrectionOnOff)
        .field("dynamicValueCorrectionValue", dynamicValueCorrectionValue)
        .field("adjustmentSpeed", adjustmentSpeed)
        .field("minDimLevel", minDimLevel)
        .field("shutOffThreshold", shutOffThreshold)
        .field("baseTargetValue", baseTargetValue)
        .text();
}

QString SceneColorTemperatureConfiguration::toString() const
{
    return detail::TextForm(QStringLiteral("SceneColorTemperatureConfiguration"))
        .field("hasColorTemperature", hasColorTemperature)
        .field("colorTemperatureValue", colorTemperatureValue)
        .field("hue", hue)
        .field("saturation", saturation)
        .field("useHclCurve", useHclCurve)
        .text();
}

size_t qHash(const ScenePresenceDetectionConfiguration &v, size_t seed)
{
    return detail::hashFields(seed, v.motionControlActive, v.motionControlAutomaticMode,
                              v.motionControlShutOffDelayInMinutes, v.baseLightActive,
                              v.baseLightBrightness, v.baseLightTimeDurationMode,
                              v.baseLightFollowUpTimeMinutes);
}

size_t qHash(const SceneBrightnessConfiguration &v, size_t seed)
{
    // Equal records must give equal hashes, so only fields that `operator==` compares may be mixed
    // in. The readings take part as well: two records with the same settings but a
    // `currentSensorValue` of 300 and 310 are different keys.
    return detail::hashFields(
        seed, v.isDimmable, v.supportsAutomaticBrightness, v.groupSupportsLightSensing,
        v.enableAutomaticBrightness, v.isOn, v.brightness, v.automaticBrightnessNominalValue,
        v.automaticBrightness, v.shutOffDelay, v.currentSensorValue, v.currentTargetValue,
        v.dynamicValueCorrectionOnOff, v.dynamicValueCorrectionValue, v.adjustmentSpeed,
        v.minDimLevel, v.shutOffThreshold, v.baseTargetValue);
}

size_t qHash(const SceneColorTemperatureConfiguration &v, size_t seed)
{
    return detail::hashFields(seed, v.hasColorTemperature, v.colorTemperatureValue, v.hue,
                              v.saturation, v.useHclCurve);
}

} // namespace orbilume::domain
