/*
 * Turns the device enumerations into text and holds the rules that hang on them: which features a
 * light type has, which features a switch function needs and which number a device type is stored
 * under. The texts and the stored number both come from an enumerator's position in its
 * declaration, so the order in the header and the name lists here have to change together.
 */
#include "device_enums.h"

#include <initializer_list>

namespace orbilume::domain {

namespace {

// Picks the member name by position, so each list must name every enumerator in declaration order.
// `SwitchFunction::scene` has index 3 and gives "SwitchFunction.scene".
QString qualified(const char *type, std::initializer_list<const char *> members, int index)
{
    const auto *member = members.begin() + index;
    return QLatin1String(type) + QLatin1Char('.') + QLatin1String(*member);
}

template<typename E>
int indexOf(E value)
{
    // None of the enumerations sets explicit values, so the cast yields the position counted from
    // 0.
    return static_cast<int>(value);
}

} // namespace

QString toString(LightType value)
{
    return qualified(
        "LightType",
        {"onOffLight", "dimmableLight", "tunableWhiteLight", "emergencyLight", "unknownLight"},
        indexOf(value));
}

QString toString(DeviceType value)
{
    return qualified("DeviceType", {"light", "basicSwitch", "basicSensor"}, indexOf(value));
}

QString toString(DeviceLocation value)
{
    return qualified("DeviceLocation", {"internal", "external", "unknown"}, indexOf(value));
}

QString toString(DeviceStatus value)
{
    return qualified("DeviceStatus", {"ok", "unreachable", "lampFailure"}, indexOf(value));
}

QString toString(SensorType value)
{
    return qualified("SensorType", {"motionSensor", "lightSensor", "unknown"}, indexOf(value));
}

QString toString(LightSensorType value)
{
    return qualified("LightSensorType", {"normal", "spot", "diffuse"}, indexOf(value));
}

QString toString(MotionDetection value)
{
    return qualified("MotionDetection", {"noMotionDetected", "motionDetected"}, indexOf(value));
}

QString toString(LightChannel value)
{
    return qualified("LightChannel", {"coldWhite", "warmWhite"}, indexOf(value));
}

QString toString(ButtonState value)
{
    return qualified(
        "ButtonState",
        {"pressed", "longPressed", "released", "clicked", "doubleClicked", "stuck", "unknown"},
        indexOf(value));
}

QString toString(SwitchFunction value)
{
    return qualified("SwitchFunction",
                     {"inactive", "touchDim", "colorTouchDim", "scene", "toggleScene"},
                     indexOf(value));
}

QString toString(ShortButtonPressAction value)
{
    return qualified("ShortButtonPressAction", {"onOff", "on", "off"}, indexOf(value));
}

QString toString(LongButtonPressAction value)
{
    return qualified("LongButtonPressAction", {"both", "up", "down", "none"}, indexOf(value));
}

QString toString(OutputSceneSetting value)
{
    return qualified("OutputSceneSetting", {"firstScene", "secondScene"}, indexOf(value));
}

FeatureSet features(LightType type)
{
    // There is no default case, so a compiler can warn when a new light type is not handled.
    switch (type) {
    case LightType::onOffLight: return {DeviceFeature::onoff};
    case LightType::dimmableLight: return {DeviceFeature::onoff, DeviceFeature::dimmable};
    case LightType::tunableWhiteLight:
        return {DeviceFeature::onoff, DeviceFeature::dimmable, DeviceFeature::wwcw};
    case LightType::emergencyLight: return {DeviceFeature::onoff, DeviceFeature::emergency};
    case LightType::unknownLight: return {};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

int categoryNumber(DeviceType type)
{
    // The position is what the gateway's records contain, so reordering `DeviceType` would change
    // the meaning of records already stored.
    return indexOf(type);
}

bool isSceneSwitchFunction(SwitchFunction function)
{
    // `toggleScene` gives false although it uses scenes; `BasicSwitch` relies on this to refuse
    // plain scene ids for it.
    return function == SwitchFunction::scene;
}

FeatureSet toRequiredFeatures(SwitchFunction function)
{
    switch (function) {
    case SwitchFunction::touchDim: return {DeviceFeature::dimmable};
    // Asks for colour only, though a tunable white light offers `onoff` and `dimmable` as well.
    case SwitchFunction::colorTouchDim: return {DeviceFeature::wwcw};
    default: return {};
    }
}

} // namespace orbilume::domain
