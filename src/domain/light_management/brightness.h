#pragma once

#include <QString>

#include <optional>

namespace orbilume::domain {

/// The scale in which brightness values are shown and entered.
enum class BrightnessType
{
    dali,                // the raw arc level 85..254
    perceivedBrightness, // percent 1..100, linear over the arc levels
    lightOutput,         // percent 1..100 along the logarithmic DALI dimming curve
};

/// "BrightnessType.<member>".
QString toString(BrightnessType type);
/// The text under which the choice is stored in the preferences.
QString toPreferenceText(BrightnessType type);
/// The stored choice; an unknown or empty text gives `perceivedBrightness`.
BrightnessType brightnessTypeFromPreferenceText(const QString &text);

struct OnState;

/// A DALI arc power level; the working range is 85 (also "off") to 254.
class Brightness
{
public:
    static constexpr int kMinDali = 85;
    static constexpr int kMaxDali = 254;

    /// Stores the level unchanged.
    explicit Brightness(int daliValue)
        : m_daliValue(daliValue)
    {}
    /// Clamped to 85..254.
    static Brightness fromDali(int value);
    /// 254 when on, else 85.
    static Brightness fromOnState(const OnState &state);

    int daliValue() const { return m_daliValue; }

    /// The level in the current scale `type()`.
    int value() const;
    /// 1..100; throws `std::out_of_range` for a level outside 85..254.
    int asPerceivedBrightnessPercent() const;
    /// 1..100; throws `std::out_of_range` for a level outside 85..254.
    int asLightOutputPercent() const;

    /// The arc level for a value shown in the current scale: the value itself
    /// for `dali`; for the percent scales 1..100 the inverse tables (throws
    /// `std::out_of_range` outside 1..100).
    static int getDaliValue(int shown);
    /// "%" for the percent scales; for `dali` "DALI" when `couldShowDALI`,
    /// else the empty text.
    static QString unit(bool couldShowDALI = false);

    /// The process-wide display scale; starts as `perceivedBrightness`.
    static BrightnessType type();
    static void setType(BrightnessType type);

    /// The four conversion tables, without the current scale.
    static int perceivedPercentOf(int daliValue);
    static int lightOutputPercentOf(int daliValue);
    static int daliOfPerceivedPercent(int percent);
    static int daliOfLightOutputPercent(int percent);

    /// "Brightness(daliValue: <value>)".
    QString toString() const;

    bool operator==(const Brightness &) const = default;

private:
    int m_daliValue;
};

/// Whether something is on.
struct OnState
{
    bool isOn = false;

    OnState copyWith(std::optional<bool> flag = std::nullopt) const
    {
        return OnState{flag.value_or(isOn)};
    }
    bool operator==(const OnState &) const = default;
};

/// A colour temperature in kelvin with its bounds.
struct ColorTemperature
{
    int value = 0;
    int minimum = 0;
    int maximum = 0;

    ColorTemperature copyWith(int newValue) const
    {
        return ColorTemperature{newValue, minimum, maximum};
    }
    bool operator==(const ColorTemperature &) const = default;
};

/// The light settings to apply to a group or interface; each part optional.
struct LightParameter
{
    std::optional<OnState> newOnState;
    std::optional<Brightness> newBrightness;
    std::optional<ColorTemperature> newColorTemperature;

    /// A given part replaces, an absent one keeps the current part.
    LightParameter copyWith(std::optional<Brightness> brightness = std::nullopt,
                            std::optional<ColorTemperature> colorTemperature = std::nullopt,
                            std::optional<OnState> onState = std::nullopt) const;
    LightParameter deleteOnState() const;
    LightParameter deleteColorTemperature() const;
    LightParameter deleteBrightness() const;

    /// The brightness when present; else the level of the on state; else 85.
    Brightness combinedBrightness() const;

    bool operator==(const LightParameter &) const = default;
};

size_t qHash(const Brightness &value, size_t seed = 0);
size_t qHash(const OnState &value, size_t seed = 0);
size_t qHash(const ColorTemperature &value, size_t seed = 0);

} // namespace orbilume::domain
