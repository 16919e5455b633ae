#pragma once

#include "brightness.h"
#include "device_feature.h"
#include "sensor_parameters.h"

#include <QString>

#include <memory>
#include <optional>
#include <typeinfo>

namespace orbilume::domain {

/// A task module's switch mode ("OnlySwitchOn", "OnlySwitchOff",
/// "SwitchBoth", "Unknown" in JSON).
enum class GeneralParametersSwitchMode
{
    onlySwitchOn,
    onlySwitchOff,
    switchBoth,
    unknown,
};

QString toString(GeneralParametersSwitchMode mode);
QString toJsonText(GeneralParametersSwitchMode mode);
std::optional<GeneralParametersSwitchMode> switchModeFromJsonText(const QString &text);

/// Presence detection: fully or semi-automatic ("full", "half", "unknown").
enum class AutomaticMode
{
    full,
    half,
    unknown,
};

QString toString(AutomaticMode mode);
QString toJsonText(AutomaticMode mode);
std::optional<AutomaticMode> automaticModeFromJsonText(const QString &text);

/// The kinds of light function; the declaration order is the sort order.
enum class LightFunctionType
{
    motionSensorControl,
    automaticLightControl,
    automaticColorControl,
    lightLevel,
    onOff,
    color,
    invalidFunction,
};

QString toString(LightFunctionType type);
/// By declaration index: negative, zero or positive.
int compareTo(LightFunctionType a, LightFunctionType b);

/// The output parameter a light function drives.
enum class ControlledLightParameter
{
    brightness,
    colorTemperature,
    onoff,
    invalid,
};

QString toString(ControlledLightParameter parameter);

/// Minutes of follow-up time, with the fixed bounds 1 and 3600 (not clamped).
struct FollowUpTime
{
    static constexpr int kMinValue = 1;
    static constexpr int kMaxValue = 3600;
    static constexpr int kDefault = 10;

    int value = kDefault;
    int minValue = kMinValue;
    int maxValue = kMaxValue;

    FollowUpTime() = default;
    explicit FollowUpTime(int value)
        : value(value)
    {}
    FollowUpTime copyWith(std::optional<int> newValue = std::nullopt) const
    {
        return FollowUpTime(newValue.value_or(value));
    }
    bool operator==(const FollowUpTime &) const = default;
};

/// The dimmed light that stays on after presence detection switched off.
struct BaseLight
{
    OnState active;
    Brightness brightness{Brightness::kMinDali};
    OnState timeDurationMode;
    FollowUpTime followUpTime;

    BaseLight copyWith(Brightness newBrightness, FollowUpTime newFollowUpTime, OnState newActive,
                       OnState newTimeDurationMode) const
    {
        return BaseLight{newActive, newBrightness, newTimeDurationMode, newFollowUpTime};
    }
    bool operator==(const BaseLight &) const = default;
};

/// What a light scene holds per group. Immutable; compares by value, and
/// functions of different classes are never equal.
class LightFunction
{
public:
    virtual ~LightFunction() = default;

    LightFunctionType type() const { return m_type; }
    ControlledLightParameter controlledParameter() const { return m_controlledParameter; }
    /// The features a group must support for the function to be applied.
    const FeatureSet &requiredFeatures() const { return m_requiredFeatures; }

    friend bool operator==(const LightFunction &a, const LightFunction &b)
    {
        return typeid(a) == typeid(b) && a.m_type == b.m_type
               && a.m_controlledParameter == b.m_controlledParameter
               && a.m_requiredFeatures == b.m_requiredFeatures && a.sameFields(b);
    }

protected:
    LightFunction(LightFunctionType type, ControlledLightParameter controlledParameter,
                  FeatureSet requiredFeatures)
        : m_type(type)
        , m_controlledParameter(controlledParameter)
        , m_requiredFeatures(std::move(requiredFeatures))
    {}
    LightFunction(const LightFunction &) = default;
    LightFunction &operator=(const LightFunction &) = default;

    /// Compares the subclass's own fields; `other` has the same dynamic type.
    virtual bool sameFields(const LightFunction &other) const = 0;

private:
    LightFunctionType m_type;
    ControlledLightParameter m_controlledParameter;
    FeatureSet m_requiredFeatures;
};

using LightFunctionPtr = std::shared_ptr<const LightFunction>;

/// Orders by function type, e.g. for sorting a scenario's functions.
struct LightFunctionTypeLess
{
    bool operator()(const LightFunction &a, const LightFunction &b) const
    {
        return compareTo(a.type(), b.type()) < 0;
    }
    bool operator()(const LightFunctionPtr &a, const LightFunctionPtr &b) const
    {
        return (*this)(*a, *b);
    }
};

namespace detail {

template<typename Derived>
class LightFunctionBase : public LightFunction
{
protected:
    using LightFunction::LightFunction;
    bool sameFields(const LightFunction &other) const override
    {
        return static_cast<const Derived &>(*this).fields()
               == static_cast<const Derived &>(other).fields();
    }
};

} // namespace detail

/// Switches the group on or off.
class OnOffFunction : public detail::LightFunctionBase<OnOffFunction>
{
public:
    explicit OnOffFunction(bool isOn);
    bool isOn() const { return m_isOn; }
    auto fields() const { return std::tie(m_isOn); }

private:
    bool m_isOn;
};

/// A fixed brightness.
class FixedBrightness : public detail::LightFunctionBase<FixedBrightness>
{
public:
    explicit FixedBrightness(Brightness brightness);
    const Brightness &brightness() const { return m_brightness; }
    auto fields() const { return std::tie(m_brightness); }

private:
    Brightness m_brightness;
};

/// Daylight-dependent regulation of the brightness towards a target
/// illuminance. In comparisons an absent shut-off delay, sensor value or
/// target value counts as 0.
class AutomaticBrightness : public detail::LightFunctionBase<AutomaticBrightness>
{
public:
    struct Args
    {
        std::optional<AdjustmentSpeed> adjustmentSpeed;
        BaseTargetValue baseTargetValue;
        Brightness brightness{Brightness::kMaxDali};
        std::optional<DynamicValueCorrection> dynamicValueCorrection;
        std::optional<Brightness> minDimLevel;
        int nominalValue = 0;
        std::optional<int> shutOffDelay;
        int shutOffThreshold = 0;
        std::optional<int> currentSensorValue;
        std::optional<int> currentTargetValue;
        std::optional<GeneralParametersSwitchMode> switchMode;
    };

    explicit AutomaticBrightness(Args args);

    int nominalValue() const { return m_args.nominalValue; }
    const Brightness &brightness() const { return m_args.brightness; }
    std::optional<GeneralParametersSwitchMode> switchMode() const { return m_args.switchMode; }
    std::optional<int> shutOffDelay() const { return m_args.shutOffDelay; }
    std::optional<int> currentSensorValue() const { return m_args.currentSensorValue; }
    std::optional<int> currentTargetValue() const { return m_args.currentTargetValue; }
    const BaseTargetValue &baseTargetValue() const { return m_args.baseTargetValue; }
    const std::optional<DynamicValueCorrection> &dynamicValueCorrection() const
    {
        return m_args.dynamicValueCorrection;
    }
    std::optional<AdjustmentSpeed> adjustmentSpeed() const { return m_args.adjustmentSpeed; }
    /// Absent: the regulation may switch the light off.
    const std::optional<Brightness> &minDimLevel() const { return m_args.minDimLevel; }
    int shutOffThreshold() const { return m_args.shutOffThreshold; }
    const Args &args() const { return m_args; }

    auto fields() const
    {
        return std::make_tuple(m_args.nominalValue, m_args.brightness, m_args.switchMode,
                               m_args.shutOffDelay.value_or(0),
                               m_args.currentSensorValue.value_or(0),
                               m_args.currentTargetValue.value_or(0), m_args.baseTargetValue,
                               m_args.dynamicValueCorrection, m_args.adjustmentSpeed,
                               m_args.minDimLevel, m_args.shutOffThreshold);
    }

private:
    Args m_args;
};

/// Presence detection with base light.
class PresenceDetection : public detail::LightFunctionBase<PresenceDetection>
{
public:
    PresenceDetection(bool active, int shutOffDelay, AutomaticMode automaticMode,
                      BaseLight baseLight);

    bool active() const { return m_active; }
    int shutOffDelay() const { return m_shutOffDelay; }
    AutomaticMode automaticMode() const { return m_automaticMode; }
    const BaseLight &baseLight() const { return m_baseLight; }

    PresenceDetection copyWith(BaseLight baseLight, std::optional<bool> active = std::nullopt,
                               std::optional<AutomaticMode> automaticMode = std::nullopt,
                               std::optional<int> shutOffDelay = std::nullopt) const;

    auto fields() const { return std::tie(m_active, m_shutOffDelay, m_automaticMode, m_baseLight); }

private:
    bool m_active;
    int m_shutOffDelay;
    AutomaticMode m_automaticMode;
    BaseLight m_baseLight;
};

/// A fixed colour temperature (with hue and saturation).
class FixedColorTemperature : public detail::LightFunctionBase<FixedColorTemperature>
{
public:
    FixedColorTemperature(int colorTemperature, int hue, int saturation);

    int colorTemperature() const { return m_colorTemperature; }
    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }

    FixedColorTemperature copyWith(std::optional<int> colorTemperature = std::nullopt,
                                   std::optional<int> hue = std::nullopt,
                                   std::optional<int> saturation = std::nullopt) const;

    auto fields() const { return std::tie(m_colorTemperature, m_hue, m_saturation); }

private:
    int m_colorTemperature;
    int m_hue;
    int m_saturation;
};

/// The group follows the gateway's colour-temperature curve.
class AutomaticColorTemperature : public detail::LightFunctionBase<AutomaticColorTemperature>
{
public:
    AutomaticColorTemperature();
    auto fields() const { return std::tuple<>(); }
};

/// Placeholder for a group whose scene memory holds no function.
class EmptyGroupLightFunction : public detail::LightFunctionBase<EmptyGroupLightFunction>
{
public:
    EmptyGroupLightFunction();
    static LightFunctionPtr getDummyFunction();
    auto fields() const { return std::tuple<>(); }
};

} // namespace orbilume::domain
