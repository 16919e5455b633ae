#pragma once

#include "domain/light_management/device_feature.h"

#include <QString>

namespace orbilume::domain {

/// Kind of a logical light; the declaration index orders lights by type.
enum class LightType
{
    onOffLight,
    dimmableLight,
    tunableWhiteLight,
    emergencyLight,
    unknownLight,
};

/// Kind of a physical device.
enum class DeviceType
{
    light,
    basicSwitch,
    basicSensor,
};

/// Where a device sits: `internal` is built into the gateway itself.
enum class DeviceLocation
{
    internal,
    external,
    unknown,
};

enum class DeviceStatus
{
    ok,
    unreachable,
    lampFailure,
};

enum class SensorType
{
    motionSensor,
    lightSensor,
    unknown,
};

/// Optics of a light sensor.
enum class LightSensorType
{
    normal,
    spot,
    diffuse,
};

enum class MotionDetection
{
    noMotionDetected,
    motionDetected,
};

/// The channels of a virtual (tunable-white) light.
enum class LightChannel
{
    coldWhite,
    warmWhite,
};

/// The last reported state of a pushbutton input.
enum class ButtonState
{
    pressed,
    longPressed,
    released,
    clicked,
    doubleClicked,
    stuck,
    unknown,
};

/// What a pushbutton does.
enum class SwitchFunction
{
    inactive,
    touchDim,
    colorTouchDim,
    scene,
    toggleScene,
};

/// Short press of a touch-dim button.
enum class ShortButtonPressAction
{
    onOff,
    on,
    off,
};

/// Long press of a touch-dim button.
enum class LongButtonPressAction
{
    both,
    up,
    down,
    none,
};

/// The two outputs of a toggle-scene button.
enum class OutputSceneSetting
{
    firstScene,
    secondScene,
};

/// "<Enum>.<member>" for every enumeration above.
QString toString(LightType value);
QString toString(DeviceType value);
QString toString(DeviceLocation value);
QString toString(DeviceStatus value);
QString toString(SensorType value);
QString toString(LightSensorType value);
QString toString(MotionDetection value);
QString toString(LightChannel value);
QString toString(ButtonState value);
QString toString(SwitchFunction value);
QString toString(ShortButtonPressAction value);
QString toString(LongButtonPressAction value);
QString toString(OutputSceneSetting value);

/// The features every light of the type has.
FeatureSet features(LightType type);

/// The number under which the gateway's device type records store the kind:
/// `light` 0, `basicSwitch` 1, `basicSensor` 2.
int categoryNumber(DeviceType type);

/// True only for `scene`.
bool isSceneSwitchFunction(SwitchFunction function);
/// `touchDim` needs {dimmable}, `colorTouchDim` {wwcw}, the others nothing.
FeatureSet toRequiredFeatures(SwitchFunction function);

} // namespace orbilume::domain
