#pragma once

#include "domain/light_management/brightness.h"
#include "domain/light_management/light_function.h"
#include "domain/light_management/sensor_parameters.h"

#include <QString>

#include <optional>

namespace orbilume::domain {

// The values a scene-configuration tab changed since it was opened: a field
// is present only when the user changed it. They are copied to other groups
// of the same scene by the transfer.

struct TransferPresenceDetectionConfiguration
{
    std::optional<bool> motionControlActive = std::nullopt;
    std::optional<AutomaticMode> motionControlAutomaticMode = std::nullopt;
    std::optional<int> motionControlShutOffDelayInMinutes = std::nullopt;
    std::optional<bool> baseLightActive = std::nullopt;
    std::optional<Brightness> baseLightBrightness = std::nullopt;
    std::optional<bool> baseLightTimeDurationMode = std::nullopt;
    std::optional<int> baseLightFollowUpTimeMinutes = std::nullopt;

    QString toString() const;
    bool operator==(const TransferPresenceDetectionConfiguration &) const = default;
};

struct TransferBrightnessConfiguration
{
    std::optional<bool> enableAutomaticBrightness = std::nullopt;
    std::optional<bool> isOn = std::nullopt;
    std::optional<Brightness> brightness = std::nullopt;
    std::optional<int> automaticBrightnessNominalValue = std::nullopt;
    std::optional<Brightness> automaticBrightness = std::nullopt;
    std::optional<int> shutOffDelay = std::nullopt;
    std::optional<int> currentSensorValue = std::nullopt;
    std::optional<int> currentTargetValue = std::nullopt;
    std::optional<BaseTargetValue> baseTargetValue = std::nullopt;
    std::optional<bool> dynamicValueCorrectionOnOff = std::nullopt;
    std::optional<int> dynamicValueCorrectionValue = std::nullopt;
    std::optional<AdjustmentSpeed> adjustmentSpeed = std::nullopt;
    std::optional<Brightness> minDimLevel = std::nullopt;
    /// Shown among the changed values; the transfer applies `minDimLevel`
    /// and `shutOffThreshold` instead of this flag.
    std::optional<bool> canTurnOffSwithState = std::nullopt;
    std::optional<int> shutOffThreshold = std::nullopt;

    QString toString() const;
    bool operator==(const TransferBrightnessConfiguration &) const = default;
};

struct TransferColorTempConfiguration
{
    std::optional<int> colorTemperatureValue = std::nullopt;
    std::optional<int> hue = std::nullopt;
    std::optional<int> saturation = std::nullopt;
    std::optional<bool> useHclCurve = std::nullopt;

    QString toString() const;
    bool operator==(const TransferColorTempConfiguration &) const = default;
};

/// The changed values of all three tabs; the empty bundle is the start.
struct TransferSceneConfiguration
{
    std::optional<TransferPresenceDetectionConfiguration> transferPresenceDetectionConfiguration =
        std::nullopt;
    std::optional<TransferBrightnessConfiguration> transferBrightnessConfiguration = std::nullopt;
    std::optional<TransferColorTempConfiguration> transferColorTempConfiguration = std::nullopt;

    QString toString() const;
    bool operator==(const TransferSceneConfiguration &) const = default;
};

size_t qHash(const TransferPresenceDetectionConfiguration &value, size_t seed = 0);
size_t qHash(const TransferBrightnessConfiguration &value, size_t seed = 0);
size_t qHash(const TransferColorTempConfiguration &value, size_t seed = 0);
size_t qHash(const TransferSceneConfiguration &value, size_t seed = 0);

} // namespace orbilume::domain
