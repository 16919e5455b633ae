#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace orbilume::domain {

/// A task-module parameter with its bounds. `value` is an untyped number
/// (integer or real, kept as the gateway sent it so that it is written back
/// the same way); `minimum` and `maximum` are -1 when the gateway sends none,
/// `runtimeType` is "minMax" then. The JSON form is read and written by the
/// data-object side (infrastructure/rest_api/dto/sensor_parameters_json.h).
struct MinMaxValue
{
    using Number = std::variant<qint64, double>;

    std::optional<Number> value;
    qint64 minimum = -1;
    qint64 maximum = -1;
    QString runtimeType = QStringLiteral("minMax");

    /// Numbers compare by numeric value: 5 equals 5.0.
    static bool sameNumber(const std::optional<Number> &a, const std::optional<Number> &b);

    bool operator==(const MinMaxValue &other) const
    {
        return sameNumber(value, other.value) && minimum == other.minimum
               && maximum == other.maximum && runtimeType == other.runtimeType;
    }
};

/// How quickly the daylight regulation follows changes ("slow", "medium",
/// "fast" in JSON).
enum class AdjustmentSpeed
{
    slow,
    medium,
    fast,
};

/// "AdjustmentSpeed.<member>".
QString toString(AdjustmentSpeed speed);
QString toJsonText(AdjustmentSpeed speed);
std::optional<AdjustmentSpeed> adjustmentSpeedFromJsonText(const QString &text);

/// The six regulation parameters of one speed.
struct SpeedAdjustments
{
    MinMaxValue fastWindow;
    MinMaxValue fastWindowStep;
    MinMaxValue slowWindow;
    MinMaxValue slowWindowStep;
    MinMaxValue speedDown;
    MinMaxValue speedUp;

    /// The parameter set of a speed; an absent speed is `fast`.
    static SpeedAdjustments forSpeed(std::optional<AdjustmentSpeed> speed);
    /// The first speed (slow, medium, fast) whose six values all equal the
    /// given ones (bounds are not compared); nothing when none matches.
    static std::optional<AdjustmentSpeed> speedOf(const SpeedAdjustments &parameters);

    QString toString() const;

    bool operator==(const SpeedAdjustments &) const = default;
};

/// The target illuminance of the daylight regulation, 1..1000 (not clamped).
struct BaseTargetValue
{
    static constexpr int kMinValue = 1;
    static constexpr int kMaxValue = 1000;

    int value = kMaxValue;
    int minValue = kMinValue;
    int maxValue = kMaxValue;

    BaseTargetValue() = default;
    explicit BaseTargetValue(int value)
        : value(value)
    {}

    QString toString() const;
    bool operator==(const BaseTargetValue &) const = default;
};

/// Dynamic correction of the measured value: whether it is on and how
/// strong it is.
struct DynamicValueCorrection
{
    std::optional<bool> active;
    std::optional<int> correctionFactor;

    QString toString() const;
    bool operator==(const DynamicValueCorrection &) const = default;
};

/// Consistent with the equality: a number hashes by its numeric value, so 5
/// and 5.0 hash alike.
size_t qHash(const MinMaxValue &value, size_t seed = 0);
size_t qHash(const SpeedAdjustments &value, size_t seed = 0);
size_t qHash(const BaseTargetValue &value, size_t seed = 0);
size_t qHash(const DynamicValueCorrection &value, size_t seed = 0);

} // namespace orbilume::domain
