/*
 * Gives the light function enums their texts and builds the concrete light functions. Each
 * constructor passes its class's fixed type, controlled parameter and required features to the
 * base, so callers supply only the class's own values. The `copyWith` methods go through the same
 * constructors and return new objects. The JSON readers search with the JSON writers, so each pair
 * shares one spelling.
 */
#include "light_function.h"

namespace orbilume::domain {

QString toString(GeneralParametersSwitchMode mode)
{
    switch (mode) {
    case GeneralParametersSwitchMode::onlySwitchOn:
        return QStringLiteral("GeneralParametersSwitchMode.onlySwitchOn");
    case GeneralParametersSwitchMode::onlySwitchOff:
        return QStringLiteral("GeneralParametersSwitchMode.onlySwitchOff");
    case GeneralParametersSwitchMode::switchBoth:
        return QStringLiteral("GeneralParametersSwitchMode.switchBoth");
    case GeneralParametersSwitchMode::unknown:
        return QStringLiteral("GeneralParametersSwitchMode.unknown");
    }
    return QStringLiteral("GeneralParametersSwitchMode.unknown");
}

QString toJsonText(GeneralParametersSwitchMode mode)
{
    // These texts start with a capital, unlike the enumerator names in `toString()`, so the two
    // functions are not interchangeable.
    switch (mode) {
    case GeneralParametersSwitchMode::onlySwitchOn: return QStringLiteral("OnlySwitchOn");
    case GeneralParametersSwitchMode::onlySwitchOff: return QStringLiteral("OnlySwitchOff");
    case GeneralParametersSwitchMode::switchBoth: return QStringLiteral("SwitchBoth");
    case GeneralParametersSwitchMode::unknown: return QStringLiteral("Unknown");
    }
    return QStringLiteral("Unknown");
}

std::optional<GeneralParametersSwitchMode> switchModeFromJsonText(const QString &text)
{
    // "Unknown" is a valid text and yields the `unknown` enumerator, while an unlisted text such
    // as "onlySwitchOn" yields no value. A new enumerator must be added to this list or its text
    // will not be read back.
    for (const auto mode :
         {GeneralParametersSwitchMode::onlySwitchOn, GeneralParametersSwitchMode::onlySwitchOff,
          GeneralParametersSwitchMode::switchBoth, GeneralParametersSwitchMode::unknown}) {
        if (toJsonText(mode) == text) {
            return mode;
        }
    }
    return std::nullopt;
}

QString toString(AutomaticMode mode)
{
    // Builds on the JSON text, which here equals the enumerator name; changing a JSON text changes
    // this output as well.
    return QStringLiteral("AutomaticMode.") + toJsonText(mode);
}

QString toJsonText(AutomaticMode mode)
{
    switch (mode) {
    case AutomaticMode::full: return QStringLiteral("full");
    case AutomaticMode::half: return QStringLiteral("half");
    case AutomaticMode::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

std::optional<AutomaticMode> automaticModeFromJsonText(const QString &text)
{
    // As with the switch mode, "unknown" gives an enumerator, but an empty or differently cased
    // text gives `nullopt`.
    for (const auto mode : {AutomaticMode::full, AutomaticMode::half, AutomaticMode::unknown}) {
        if (toJsonText(mode) == text) {
            return mode;
        }
    }
    return std::nullopt;
}

QString toString(LightFunctionType type)
{
    switch (type) {
    case LightFunctionType::motionSensorControl:
        return QStringLiteral("LightFunctionType.motionSensorControl");
    case LightFunctionType::automaticLightControl:
        return QStringLiteral("LightFunctionType.automaticLightControl");
    case LightFunctionType::automaticColorControl:
        return QStringLiteral("LightFunctionType.automaticColorControl");
    case LightFunctionType::lightLevel: return QStringLiteral("LightFunctionType.lightLevel");
    case LightFunctionType::onOff: return QStringLiteral("LightFunctionType.onOff");
    case LightFunctionType::color: return QStringLiteral("LightFunctionType.color");
    case LightFunctionType::invalidFunction:
        return QStringLiteral("LightFunctionType.invalidFunction");
    }
    return QStringLiteral("LightFunctionType.invalidFunction");
}

int compareTo(LightFunctionType a, LightFunctionType b)
{
    // The enumerators count up from 0, so the difference cannot overflow: `motionSensorControl`
    // (0) against `lightLevel` (3) gives -3. Reordering the enum changes the sorting in
    // `LightFunctionTypeLess`.
    return int(a) - int(b);
}

QString toString(ControlledLightParameter parameter)
{
    switch (parameter) {
    case ControlledLightParameter::brightness:
        return QStringLiteral("ControlledLightParameter.brightness");
    case ControlledLightParameter::colorTemperature:
        return QStringLiteral("ControlledLightParameter.colorTemperature");
    case ControlledLightParameter::onoff: return QStringLiteral("ControlledLightParameter.onoff");
    case ControlledLightParameter::invalid:
        return QStringLiteral("ControlledLightParameter.invalid");
    }
    return QStringLiteral("ControlledLightParameter.invalid");
}

OnOffFunction::OnOffFunction(bool isOn)
    : LightFunctionBase(LightFunctionType::onOff, ControlledLightParameter::onoff,
                        FeatureSet{DeviceFeature::onoff})
    , m_isOn(isOn)
{}

// Has the same controlled parameter as `AutomaticBrightness`, so only `type()` or the class tells
// the two apart.
FixedBrightness::FixedBrightness(Brightness brightness)
    : LightFunctionBase(LightFunctionType::lightLevel, ControlledLightParameter::brightness,
                        FeatureSet{DeviceFeature::dimmable})
    , m_brightness(brightness)
{}

// Requires lightSensing on top of dimmable, so a group that can only dim does not meet
// `requiredFeatures()`. The arguments are taken by value and moved into the member.
AutomaticBrightness::AutomaticBrightness(Args args)
    : LightFunctionBase(LightFunctionType::automaticLightControl,
                        ControlledLightParameter::brightness,
                        FeatureSet{DeviceFeature::dimmable, DeviceFeature::lightSensing})
    , m_args(std::move(args))
{}

// Controls onoff like `OnOffFunction`, but also needs motionSensing. The delay is stored as given,
// without a range check.
PresenceDetection::PresenceDetection(bool active, int shutOffDelay, AutomaticMode automaticMode,
                                     BaseLight baseLight)
    : LightFunctionBase(LightFunctionType::motionSensorControl, ControlledLightParameter::onoff,
                        FeatureSet{DeviceFeature::onoff, DeviceFeature::motionSensing})
    , m_active(active)
    , m_shutOffDelay(shutOffDelay)
    , m_automaticMode(automaticMode)
    , m_baseLight(baseLight)
{}

PresenceDetection PresenceDetection::copyWith(BaseLight baseLight, std::optional<bool> active,
                                              std::optional<AutomaticMode> automaticMode,
                                              std::optional<int> shutOffDelay) const
{
    // The constructor takes its arguments in another order than this method: the delay comes
    // second there and last here. `baseLight` has no "keep" form, so a caller that wants the old
    // one must pass `baseLight()`.
    return PresenceDetection(active.value_or(m_active), shutOffDelay.value_or(m_shutOffDelay),
                             automaticMode.value_or(m_automaticMode), baseLight);
}

// Hue and saturation add no required feature; wwcw alone is enough. All three parameters are plain
// ints, so swapped arguments still compile.
FixedColorTemperature::FixedColorTemperature(int colorTemperature, int hue, int saturation)
    : LightFunctionBase(LightFunctionType::color, ControlledLightParameter::colorTemperature,
                        FeatureSet{DeviceFeature::wwcw})
    , m_colorTemperature(colorTemperature)
    , m_hue(hue)
    , m_saturation(saturation)
{}

FixedColorTemperature FixedColorTemperature::copyWith(std::optional<int> colorTemperature,
                                                      std::optional<int> hue,
                                                      std::optional<int> saturation) const
{
    // Only an absent argument keeps the old value; a given 0 is stored as 0.
    return FixedColorTemperature(colorTemperature.value_or(m_colorTemperature), hue.value_or(m_hue),
                                 saturation.value_or(m_saturation));
}

// Has no fields of its own, so any two instances compare equal. It differs from
// `FixedColorTemperature` in type, not in controlled parameter or required features.
AutomaticColorTemperature::AutomaticColorTemperature()
    : LightFunctionBase(LightFunctionType::automaticColorControl,
                        ControlledLightParameter::colorTemperature, FeatureSet{DeviceFeature::wwcw})
{}

// An empty requirement is met by every `FeatureSet`, so a feature check does not filter out this
// placeholder; test for `invalidFunction` instead. That type is declared last, so it sorts behind
// the other functions.
EmptyGroupLightFunction::EmptyGroupLightFunction()
    : LightFunctionBase(LightFunctionType::invalidFunction, ControlledLightParameter::invalid,
                        FeatureSet{})
{}

LightFunctionPtr EmptyGroupLightFunction::getDummyFunction()
{
    // Each call creates a new object, so compare the pointed-to functions, not the pointers.
    return std::make_shared<const EmptyGroupLightFunction>();
}

} // namespace orbilume::domain
