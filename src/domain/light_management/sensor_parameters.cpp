/*
 * Supplies the fixed parameter sets of the three adjustment speeds, finds the speed a given set
 * belongs to, and gives the sensor value types their text and hash forms. forSpeed and speedOf
 * read the same presets, so a set obtained from forSpeed is recognised by speedOf as long as its
 * six values stay unchanged. Numbers may be integers or reals; equality and hashing both treat
 * equal numbers of different kinds as one, so the two have to be changed together.
 */
#include "sensor_parameters.h"

#include <QHashFunctions>

namespace orbilume::domain {

namespace {

// Brings either alternative to double so that an integer and a real meet on one scale. Integers
// beyond 2^53 in magnitude can be rounded here, so sameNumber compares two integers without it.
double asDouble(const MinMaxValue::Number &number)
{
    return std::visit([](auto v) { return double(v); }, number);
}

// Text for display, not for writing a value back: a real is printed with six significant digits,
// so 0.1234567 becomes "0.123457", and 5.0 reads "5" just like the integer.
QString numberText(const std::optional<MinMaxValue::Number> &number)
{
    if (!number) {
        return QStringLiteral("null");
    }
    if (const auto *integer = std::get_if<qint64>(&*number)) {
        return QString::number(*integer);
    }
    return QString::number(std::get<double>(*number));
}

/// A parameter set of one speed; every bound is 0..40 for fastWindow and
/// 0..20 for the others.
SpeedAdjustments preset(qint64 fastWindow, qint64 fastWindowStep, qint64 slowWindow,
                        qint64 slowWindowStep, qint64 speedDown, qint64 speedUp)
{
    // Only attaches the bounds; a value outside them would be stored unchanged. The qint64
    // argument makes the variant hold an integer.
    const auto bounded = [](qint64 value, qint64 maximum) {
        return MinMaxValue{value, 0, maximum, QStringLiteral("minMax")};
    };
    // The initialisation is positional, so this order must follow the field declarations, with
    // speedDown before speedUp.
    return SpeedAdjustments{bounded(fastWindow, 40), bounded(fastWindowStep, 20),
                            bounded(slowWindow, 20), bounded(slowWindowStep, 20),
                            bounded(speedDown, 20),  bounded(speedUp, 20)};
}

// The returned reference stays valid until the program ends, because the sets are function-local
// statics. The first call builds all three, whichever speed it asks for.
const SpeedAdjustments &presetOf(AdjustmentSpeed speed)
{
    static const SpeedAdjustments slow = preset(15, 5, 15, 1, 10, 5);
    static const SpeedAdjustments medium = preset(16, 4, 8, 1, 2, 0);
    static const SpeedAdjustments fast = preset(20, 4, 15, 1, 10, 5);
    switch (speed) {
    case AdjustmentSpeed::slow: return slow;
    case AdjustmentSpeed::medium: return medium;
    case AdjustmentSpeed::fast: return fast;
    }
    // Reached only for a value outside the enumerators; it gets the same set as an absent speed in
    // forSpeed.
    return fast;
}

} // namespace

bool MinMaxValue::sameNumber(const std::optional<Number> &a, const std::optional<Number> &b)
{
    // Two absent numbers are equal, but an absent number differs from every present one, 0
    // included.
    if (!a || !b) {
        return !a && !b;
    }
    // Integers are compared exactly. As doubles, 9007199254740993 and 9007199254740992 would come
    // out equal.
    if (std::holds_alternative<qint64>(*a) && std::holds_alternative<qint64>(*b)) {
        return std::get<qint64>(*a) == std::get<qint64>(*b);
    }
    return asDouble(*a) == asDouble(*b);
}

QString toString(AdjustmentSpeed speed)
{
    return QStringLiteral("AdjustmentSpeed.") + toJsonText(speed);
}

QString toJsonText(AdjustmentSpeed speed)
{
    switch (speed) {
    case AdjustmentSpeed::slow: return QStringLiteral("slow");
    case AdjustmentSpeed::medium: return QStringLiteral("medium");
    case AdjustmentSpeed::fast: return QStringLiteral("fast");
    }
    return QStringLiteral("fast");
}

// Inverts toJsonText by trying each speed, so the spellings live in one place. The match is exact:
// "Slow" or an empty text gives nothing. A new speed must also be added to this list.
std::optional<AdjustmentSpeed> adjustmentSpeedFromJsonText(const QString &text)
{
    for (const auto speed :
         {AdjustmentSpeed::slow, AdjustmentSpeed::medium, AdjustmentSpeed::fast}) {
        if (toJsonText(speed) == text) {
            return speed;
        }
    }
    return std::nullopt;
}

// Returns a copy, so a caller may change its set without touching the shared preset.
SpeedAdjustments SpeedAdjustments::forSpeed(std::optional<AdjustmentSpeed> speed)
{
    return presetOf(speed.value_or(AdjustmentSpeed::fast));
}

std::optional<AdjustmentSpeed> SpeedAdjustments::speedOf(const SpeedAdjustments &p)
{
    for (const auto speed :
         {AdjustmentSpeed::slow, AdjustmentSpeed::medium, AdjustmentSpeed::fast}) {
        const SpeedAdjustments &row = presetOf(speed);
        // Every preset value is present, so a set with an absent value matches no row. Example:
        // 20, 4, 15, 1, 10, 5 fails against slow at fastWindow (15), fails against medium (16),
        // and matches fast.
        const bool same =
            MinMaxValue::sameNumber(row.fastWindow.value, p.fastWindow.value)
            && MinMaxValue::sameNumber(row.fastWindowStep.value, p.fastWindowStep.value)
            && MinMaxValue::sameNumber(row.slowWindow.value, p.slowWindow.value)
            && MinMaxValue::sameNumber(row.slowWindowStep.value, p.slowWindowStep.value)
            && MinMaxValue::sameNumber(row.speedUp.value, p.speedUp.value)
            && MinMaxValue::sameNumber(row.speedDown.value, p.speedDown.value);
        if (same) {
            return speed;
        }
    }
    return std::nullopt;
}

QString SpeedAdjustments::toString() const
{
    auto one = [](const MinMaxValue &v) {
        return QStringLiteral("MinMaxValue(value: %1, minimum: %2, maximum: %3)")
            .arg(numberText(v.value))
            .arg(v.minimum)
            .arg(v.maximum);
    };
    // The multi-argument arg() replaces all six markers in one pass, so inserted text is not
    // searched for further markers.
    return QStringLiteral("SpeedAdjustments(fastWindow: %1, fastWindowStep: %2, slowWindow: %3, "
                          "slowWindowStep: %4, speedDown: %5, speedUp: %6)")
        .arg(one(fastWindow), one(fastWindowStep), one(slowWindow), one(slowWindowStep),
             one(speedDown), one(speedUp));
}

QString BaseTargetValue::toString() const
{
    return QStringLiteral("BaseTargetValue(value: %1, minValue: %2, maxValue: %3)")
        .arg(value)
        .arg(minValue)
        .arg(maxValue);
}

QString DynamicValueCorrection::toString() const
{
    // Three states are kept apart: true, false and not set.
    const QString activeText = active ? (*active ? QStringLiteral("true") : QStringLiteral("false"))
                                      : QStringLiteral("null");
    const QString factorText =
        correctionFactor ? QString::number(*correctionFactor) : QStringLiteral("null");
    return QStringLiteral("DynamicValueCorrection(active: %1, correctionFactor: %2)")
        .arg(activeText, factorText);
}

size_t qHash(const MinMaxValue &value, size_t seed)
{
    // Integers are hashed as reals: equal numbers of both kinds must agree.
    const double number = value.value ? asDouble(*value.value) : 0.0;
    // An absent value and a present 0 both give the number 0.0; the has_value flag keeps their
    // hash inputs different.
    return qHashMulti(seed, value.value.has_value(), number, value.minimum, value.maximum,
                      value.runtimeType);
}

size_t qHash(const SpeedAdjustments &value, size_t seed)
{
    // Built from the full MinMaxValue hashes, so bounds and runtimeType count here as they do in
    // operator==, unlike in speedOf.
    return qHashMulti(seed, value.fastWindow, value.fastWindowStep, value.slowWindow,
                      value.slowWindowStep, value.speedDown, value.speedUp);
}

size_t qHash(const BaseTargetValue &value, size_t seed)
{
    return qHashMulti(seed, value.value, value.minValue, value.maxValue);
}

size_t qHash(const DynamicValueCorrection &value, size_t seed)
{
    // The has_value flags separate an unset field from false or 0, which value_or would otherwise
    // merge.
    return qHashMulti(seed, value.active.has_value(), value.active.value_or(false),
                      value.correctionFactor.has_value(), value.correctionFactor.value_or(0));
}

} // namespace orbilume::domain
