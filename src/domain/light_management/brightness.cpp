/*
 * Converts DALI arc levels to and from the two percent scales, and builds changed copies of light
 * settings. Four rounded tables are filled once, on the first conversion, and then only read; the
 * index helpers reject out-of-range input before each lookup. `value()` and `getDaliValue()`
 * choose the table by one process-wide scale, so their results depend on the last `setType()`,
 * while the `...Of...` functions ignore it.
 */
#include "brightness.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace orbilume::domain {

namespace {

constexpr int kLevels = Brightness::kMaxDali - Brightness::kMinDali + 1; // 170
constexpr int kPercents = 100;

/// Round half up.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

// Index 0 stands for level 85 in the two `...OfLevel` arrays and for 1 percent in the two
// `levelOf...` arrays.
struct Tables
{
    std::array<int, kLevels> perceivedOfLevel{};
    std::array<int, kLevels> lightOutputOfLevel{};
    std::array<int, kPercents> levelOfPerceived{};
    std::array<int, kPercents> levelOfLightOutput{};

    Tables()
    {
        for (int d = Brightness::kMinDali; d <= Brightness::kMaxDali; ++d) {
            const int i = d - Brightness::kMinDali;
            // round(1 + (d - 85) * 99 / 169), exactly in integers.
            const int numerator = 169 + i * 99;
            // Adding half the divisor before the integer division rounds to nearest. Level 170 has
            // i = 85 and numerator 8584, so 17337 / 338 gives 51.
            perceivedOfLevel[size_t(i)] = (2 * numerator + 169) / (2 * 169);
            // The DALI logarithmic dimming curve (IEC 62386-102) in percent.
            lightOutputOfLevel[size_t(i)] =
                roundHalfUp(std::pow(10.0, (d - 1) * 3.0 / 253.0 - 1.0));
        }
        for (int p = 1; p <= kPercents; ++p) {
            // round(85 + (p - 1) * 169 / 99), exactly in integers.
            const int numerator = 85 * 99 + (p - 1) * 169;
            // 50 percent gives numerator 16696, and 33491 / 198 is level 169. With 170 levels on
            // 100 percents several levels share a percent: 171 reads as 51, which maps back to
            // 170.
            levelOfPerceived[size_t(p - 1)] = (2 * numerator + 99) / (2 * 99);
            // Inverse of the curve above: 1 percent gives 85.33, so 85, and 100 percent gives 254.
            // 50 percent gives 228.6, so 229.
            levelOfLightOutput[size_t(p - 1)] =
                roundHalfUp(1.0 + 253.0 * (std::log10(double(p)) + 1.0) / 3.0);
        }
    }
};

const Tables &tables()
{
    // A local static is initialised once even when several threads make the first call, and it is
    // const afterwards, so readers need no lock.
    static const Tables instance;
    return instance;
}

BrightnessType &currentType()
{
    // Handing out a reference lets `setType()` write the same object that `type()` reads.
    static BrightnessType type = BrightnessType::perceivedBrightness;
    return type;
}

size_t levelIndex(int daliValue)
{
    // The `Brightness` constructor does not clamp, so a level such as 0 can arrive here. Without
    // the check the cast to size_t would turn the negative difference into a huge index, and
    // `operator[]` does not check bounds.
    if (daliValue < Brightness::kMinDali || daliValue > Brightness::kMaxDali) {
        throw std::out_of_range("brightness level outside 85..254");
    }
    return size_t(daliValue - Brightness::kMinDali);
}

size_t percentIndex(int percent)
{
    // 0 percent is refused too: the percent scales start at 1, which maps to level 85.
    if (percent < 1 || percent > kPercents) {
        throw std::out_of_range("brightness percent outside 1..100");
    }
    return size_t(percent - 1);
}

} // namespace

QString toString(BrightnessType type)
{
    return QStringLiteral("BrightnessType.") + toPreferenceText(type);
}

QString toPreferenceText(BrightnessType type)
{
    // Stored choices are matched against these texts, so changing one makes preferences written
    // with the old text fall back to `perceivedBrightness`.
    switch (type) {
    case BrightnessType::dali: return QStringLiteral("dali");
    case BrightnessType::perceivedBrightness: return QStringLiteral("perceivedBrightness");
    case BrightnessType::lightOutput: return QStringLiteral("lightOutput");
    }
    return QStringLiteral("perceivedBrightness");
}

BrightnessType brightnessTypeFromPreferenceText(const QString &text)
{
    // Searching through `toPreferenceText()` keeps one spelling for both directions. A new
    // enumerator must join this list to be readable. The match is case-sensitive: "DALI" falls
    // through to the default.
    for (const auto type :
         {BrightnessType::dali, BrightnessType::perceivedBrightness, BrightnessType::lightOutput}) {
        if (toPreferenceText(type) == text) {
            return type;
        }
    }
    return BrightnessType::perceivedBrightness;
}

Brightness Brightness::fromDali(int value)
{
    // Clamps first because the constructor stores its argument as given: 300 becomes 254 and 0
    // becomes 85.
    return Brightness(std::clamp(value, kMinDali, kMaxDali));
}

Brightness Brightness::fromOnState(const OnState &state)
{
    return Brightness(state.isOn ? kMaxDali : kMinDali);
}

int Brightness::perceivedPercentOf(int daliValue)
{
    return tables().perceivedOfLevel[levelIndex(daliValue)];
}

int Brightness::lightOutputPercentOf(int daliValue)
{
    return tables().lightOutputOfLevel[levelIndex(daliValue)];
}

int Brightness::daliOfPerceivedPercent(int percent)
{
    return tables().levelOfPerceived[percentIndex(percent)];
}

int Brightness::daliOfLightOutputPercent(int percent)
{
    return tables().levelOfLightOutput[percentIndex(percent)];
}

int Brightness::asPerceivedBrightnessPercent() const
{
    return perceivedPercentOf(m_daliValue);
}

int Brightness::asLightOutputPercent() const
{
    return lightOutputPercentOf(m_daliValue);
}

int Brightness::value() const
{
    // The scale is read at each call, so one object can show different numbers: level 170 is 170
    // in `dali`, 51 in `perceivedBrightness` and 10 in `lightOutput`. Only the percent cases check
    // the range.
    switch (type()) {
    case BrightnessType::dali: return m_daliValue;
    case BrightnessType::perceivedBrightness: return asPerceivedBrightnessPercent();
    case BrightnessType::lightOutput: return asLightOutputPercent();
    }
    return m_daliValue;
}

int Brightness::getDaliValue(int shown)
{
    // A shown 50 becomes level 169 in `perceivedBrightness` and 229 in `lightOutput`, but stays 50
    // in `dali`, where nothing is checked or clamped.
    switch (type()) {
    case BrightnessType::dali: return shown;
    case BrightnessType::perceivedBrightness: return daliOfPerceivedPercent(shown);
    case BrightnessType::lightOutput: return daliOfLightOutputPercent(shown);
    }
    return shown;
}

QString Brightness::unit(bool couldShowDALI)
{
    if (type() != BrightnessType::dali) {
        return QStringLiteral("%");
    }
    return couldShowDALI ? QStringLiteral("DALI") : QString();
}

BrightnessType Brightness::type()
{
    return currentType();
}

void Brightness::setType(BrightnessType type)
{
    // Existing `Brightness` objects need no conversion, as they hold only the arc level.
    currentType() = type;
}

QString Brightness::toString() const
{
    return QStringLiteral("Brightness(daliValue: %1)").arg(m_daliValue);
}

LightParameter LightParameter::copyWith(std::optional<Brightness> brightness,
                                        std::optional<ColorTemperature> colorTemperature,
                                        std::optional<OnState> onState) const
{
    // An absent argument means "keep", so this method cannot clear a part; the `delete...` methods
    // do that.
    LightParameter result = *this;
    if (brightness) {
        result.newBrightness = brightness;
    }
    if (colorTemperature) {
        result.newColorTemperature = colorTemperature;
    }
    if (onState) {
        result.newOnState = onState;
    }
    return result;
}

LightParameter LightParameter::deleteOnState() const
{
    LightParameter result = *this;
    result.newOnState.reset();
    return result;
}

LightParameter LightParameter::deleteColorTemperature() const
{
    LightParameter result = *this;
    result.newColorTemperature.reset();
    return result;
}

LightParameter LightParameter::deleteBrightness() const
{
    LightParameter result = *this;
    result.newBrightness.reset();
    return result;
}

Brightness LightParameter::combinedBrightness() const
{
    // An explicit brightness wins over the on state: level 120 with `isOn` false still gives 120.
    if (newBrightness) {
        return *newBrightness;
    }
    if (newOnState) {
        return Brightness::fromOnState(*newOnState);
    }
    return Brightness(Brightness::kMinDali);
}

size_t qHash(const Brightness &value, size_t seed)
{
    // The leading `::` reaches Qt's overload for int; unqualified lookup would stop at the
    // overloads of this namespace.
    return ::qHash(value.daliValue(), seed);
}

size_t qHash(const OnState &value, size_t seed)
{
    return ::qHash(value.isOn, seed);
}

size_t qHash(const ColorTemperature &value, size_t seed)
{
    // Equality compares the bounds as well as the value, so the hash may use all three fields and
    // equal objects still hash alike.
    return qHashMulti(seed, value.value, value.minimum, value.maximum);
}

} // namespace orbilume::domain
