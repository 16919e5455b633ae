/*
 * Gives the sets of changed values, and the bundle that holds them, a text form and a hash. The
 * bundle does not reach into its parts: it hands each one on whole, so a part's own field list
 * decides what counts. These lists are kept by hand and have to follow the structs, whereas the
 * defaulted `operator==` follows them without help.
 */
#include "transfer_scene_configuration.h"

#include "domain/value_text.h"

namespace orbilume::domain {

QString TransferPresenceDetectionConfiguration::toString() const
{
    return detail::TextForm(QStringLiteral("TransferPresenceDetectionConfiguration"))
        .field("motionControlActive", motionControlActive)
        .field("motionControlAutomaticMode", motionControlAutomaticMode)
        .field("motionControlShutOffDelayInMinutes", motionControlShutOffDelayInMinutes)
        .field("baseLightActive", baseLightActive)
        .field("baseLightBrightness", baseLightBrightness)
        .field("baseLightTimeDurationMode", baseLightTimeDurationMode)
        .field("baseLightFollowUpTimeMinutes", baseLightFollowUpTimeMinutes)
        .text();
}

QString TransferBrightnessConfiguration::toString() const
{
    // Every field goes in, whether present or absent, so the call chain needs no test for a
    // missing value; turning an optional into text is left to `field`.
    return detail::TextForm(QStringLiteral("TransferBrightnessConfiguration"))
        .field("enableAutomaticBrightness", enableAutomaticBrightness)
        .field("isOn", isOn)
        .field("brightness", brightness)
        .field("automaticBrightnessNominalValue", automaticBrightnessNominalValue)
        .field("automaticBrightness", automaticBrightness)
        .field("shutOffDelay", shutOffDelay)
        .field("currentSensorValue", currentSensorValue)
        .field("currentTargetValue", currentTargetValue)
        .field("baseTargetValue", baseTargetValue)
        .field("dynamicValueCorrectionOnOff", dynamicValueCorrectionOnOff)
        .field("dynamicValueCorrectionValue", dynamicValueCorrectionValue)
        .field("adjustmentSpeed", adjustmentSpeed)
        .field("minDimLevel", minDimLevel)
        .field("canTurnOffSwithState", canTurnOffSwithState)
        .field("shutOffThreshold", shutOffThreshold)
        .text();
}

QString TransferColorTempConfiguration::toString() const
{
    return detail::TextForm(QStringLiteral("TransferColorTempConfiguration"))
        .field("colorTemperatureValue", colorTemperatureValue)
        .field("hue", hue)
        .field("saturation", saturation)
        .field("useHclCurve", useHclCurve)
        .text();
}

QString TransferSceneConfiguration::toString() const
{
    // Each part is an optional record, so a tab without changes is an absent part, which is not
    // the same value as a present part whose fields are all absent.
    return detail::TextForm(QStringLiteral("TransferSceneConfiguration"))
        .field("transferPresenceDetectionConfiguration", transferPresenceDetectionConfiguration)
        .field("transferBrightnessConfiguration", transferBrightnessConfiguration)
        .field("transferColorTempConfiguration", transferColorTempConfiguration)
        .text();
}

size_t qHash(const TransferPresenceDetectionConfiguration &v, size_t seed)
{
    // The optionals are passed as they are, not unwrapped with a default. Equality tells an absent
    // `motionControlActive` from a present `false`: the first means unchanged, the second means
    // switched off by the user.
    return detail::hashFields(seed, v.motionControlActive, v.motionControlAutomaticMode,
                              v.motionControlShutOffDelayInMinutes, v.baseLightActive,
                              v.baseLightBrightness, v.baseLightTimeDurationMode,
                              v.baseLightFollowUpTimeMinutes);
}

size_t qHash(const TransferBrightnessConfiguration &v, size_t seed)
{
    // `canTurnOffSwithState` belongs in here although the transfer does not apply it, because
    // `operator==` compares it and the hash covers the same fields.
    return detail::hashFields(
        seed, v.enableAutomaticBrightness, v.isOn, v.brightness, v.automaticBrightnessNominalValue,
        v.automaticBrightness, v.shutOffDelay, v.currentSensorValue, v.currentTargetValue,
        v.baseTargetValue, v.dynamicValueCorrectionOnOff, v.dynamicValueCorrectionValue,
        v.adjustmentSpeed, v.minDimLevel, v.canTurnOffSwithState, v.shutOffThreshold);
}

size_t qHash(const TransferColorTempConfiguration &v, size_t seed)
{
    return detail::hashFields(seed, v.colorTemperatureValue, v.hue, v.saturation, v.useHclCurve);
}

size_t qHash(const TransferSceneConfiguration &v, size_t seed)
{
    // Needs the hashes of the three parts above; a field missing there would be missing from the
    // bundle's hash too.
    return detail::hashFields(seed, v.transferPresenceDetectionConfiguration,
                              v.transferBrightnessConfiguration, v.transferColorTempConfiguration);
}

} // namespace orbilume::domain
