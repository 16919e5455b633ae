#pragma once

#include "domain/light_management/brightness.h"
#include "domain/light_management/light_function.h"
#include "domain/light_management/sensor_parameters.h"

#include <QString>

#include <optional>

namespace orbilume::domain {

// The full records of the three scene-configuration tabs: what the tab shows
// for one group of one scene. The scene-configuration service turns a
// pending record into light functions for that group. None validates its
// values. Built with designated initializers; copies are changed field by
// field.

/// The presence-detection tab.
struct ScenePresenceDetectionConfiguration
{
    bool motionControlActive = false;
    AutomaticMode motionControlAutomaticMode = AutomaticMode::full;
    int motionControlShutOffDelayInMinutes = 0;
    bool baseLightActive = false;
    Brightness baseLightBrightness{Brightness::kMinDali};
    bool baseLightTimeDurationMode = false;
    int baseLightFollowUpTimeMinutes = 0;

    QString toString() const;
    bool operator==(const ScenePresenceDetectionConfiguration &) const = default;
};

/// The brightness tab.
struct SceneBrightnessConfiguration
{
    bool isDimmable = false;
    bool supportsAutomaticBrightness = false;
    bool groupSupportsLightSensing = false;
    /// The daylight regulation instead of a fixed level.
    bool enableAutomaticBrightness = false;
    bool isOn = false;
    /// The fixed level, used while the regulation is off.
    Brightness brightness{Brightness::kMinDali};
    int automaticBrightnessNominalValue = 0;
    /// The level the regulation switches on with.
    Brightness automaticBrightness{Brightness::kMinDali};
    int shutOffDelay = 0;
    int currentSensorValue = 0;
    int currentTargetValue = 0;
    bool dynamicValueCorrectionOnOff = false;
    int dynamicValueCorrectionValue = 0;
    AdjustmentSpeed adjustmentSpeed = AdjustmentSpeed::fast;
    /// Absent: the regulation may switch the light off.
    std::optional<Brightness> minDimLevel = std::nullopt;
    int shutOffThreshold = 0;
    /// Absent: the group's current light-sensor value is taken.
    std::optional<BaseTargetValue> baseTargetValue = std::nullopt;

    QString toString() const;
    bool operator==(const SceneBrightnessConfiguration &) const = default;
};

/// The colour-temperature tab.
struct SceneColorTemperatureConfiguration
{
    bool hasColorTemperature = false;
    int colorTemperatureValue = 0;
    int hue = 0;
    int saturation = 0;
    /// Follow the gateway's colour-temperature curve instead of a fixed value.
    bool useHclCurve = false;

    QString toString() const;
    bool operator==(const SceneColorTemperatureConfiguration &) const = default;
};

size_t qHash(const ScenePresenceDetectionConfiguration &value, size_t seed = 0);
size_t qHash(const SceneBrightnessConfiguration &value, size_t seed = 0);
size_t qHash(const SceneColorTemperatureConfiguration &value, size_t seed = 0);

} // namespace orbilume::domain
