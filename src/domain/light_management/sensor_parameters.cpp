#include "sensor_parameters.h"

#include "domain/domain_error.h"

#include <QHashFunctions>

namespace orbilume::domain {

namespace {

double asDouble(const MinMaxValue::Number &number)
{
    return std::visit([](auto v) { return double(v); }, number);
}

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

qint64 readBound(const nlohmann::ordered_json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return -1;
    }
    if (!it->is_number_integer()) {
        throw DomainErrorException(DomainError::wrongObjectType);
    }
    return it->get<qint64>();
}

const char *const kSpeedKeys[] = {"fastWindow",     "fastWindowStep", "slowWindow",
                                  "slowWindowStep", "speedDown",      "speedUp"};

// The parameter sets of the three speeds, in their JSON form; every bound is
// 0..40 for fastWindow and 0..20 for the others.
const char *const kSlowJson = R"({
  "fastWindow": {"value": 15, "minimum": 0, "maximum": 40, "runtimeType": "minMax"},
  "fastWindowStep": {"value": 5, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "slowWindow": {"value": 15, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "slowWindowStep": {"value": 1, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "speedDown": {"value": 10, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "speedUp": {"value": 5, "minimum": 0, "maximum": 20, "runtimeType": "minMax"}
})";
const char *const kMediumJson = R"({
  "fastWindow": {"value": 16, "minimum": 0, "maximum": 40, "runtimeType": "minMax"},
  "fastWindowStep": {"value": 4, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "slowWindow": {"value": 8, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "slowWindowStep": {"value": 1, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "speedDown": {"value": 2, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "speedUp": {"value": 0, "minimum": 0, "maximum": 20, "runtimeType": "minMax"}
})";
const char *const kFastJson = R"({
  "fastWindow": {"value": 20, "minimum": 0, "maximum": 40, "runtimeType": "minMax"},
  "fastWindowStep": {"value": 4, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "slowWindow": {"value": 15, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "slowWindowStep": {"value": 1, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "speedDown": {"value": 10, "minimum": 0, "maximum": 20, "runtimeType": "minMax"},
  "speedUp": {"value": 5, "minimum": 0, "maximum": 20, "runtimeType": "minMax"}
})";

const SpeedAdjustments &presetOf(AdjustmentSpeed speed)
{
    static const SpeedAdjustments slow =
        SpeedAdjustments::fromJson(nlohmann::ordered_json::parse(kSlowJson));
    static const SpeedAdjustments medium =
        SpeedAdjustments::fromJson(nlohmann::ordered_json::parse(kMediumJson));
    static const SpeedAdjustments fast =
        SpeedAdjustments::fromJson(nlohmann::ordered_json::parse(kFastJson));
    switch (speed) {
    case AdjustmentSpeed::slow: return slow;
    case AdjustmentSpeed::medium: return medium;
    case AdjustmentSpeed::fast: return fast;
    }
    return fast;
}

} // namespace

bool MinMaxValue::sameNumber(const std::optional<Number> &a, const std::optional<Number> &b)
{
    if (!a || !b) {
        return !a && !b;
    }
    if (std::holds_alternative<qint64>(*a) && std::holds_alternative<qint64>(*b)) {
        return std::get<qint64>(*a) == std::get<qint64>(*b);
    }
    return asDouble(*a) == asDouble(*b);
}

MinMaxValue MinMaxValue::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object()) {
        throw DomainErrorException(DomainError::wrongObjectType);
    }
    MinMaxValue result;
    if (const auto it = json.find("value"); it != json.end() && !it->is_null()) {
        if (it->is_number_integer()) {
            result.value = it->get<qint64>();
        } else if (it->is_number_float()) {
            result.value = it->get<double>();
        } else {
            throw DomainErrorException(DomainError::wrongObjectType);
        }
    }
    result.minimum = readBound(json, "minimum");
    result.maximum = readBound(json, "maximum");
    if (const auto it = json.find("runtimeType"); it != json.end() && !it->is_null()) {
        if (!it->is_string()) {
            throw DomainErrorException(DomainError::wrongObjectType);
        }
        result.runtimeType = QString::fromStdString(it->get<std::string>());
    }
    return result;
}

nlohmann::ordered_json MinMaxValue::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (value) {
        std::visit([&json](auto v) { json["value"] = v; }, *value);
    }
    json["minimum"] = minimum;
    json["maximum"] = maximum;
    json["runtimeType"] = runtimeType.toStdString();
    return json;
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

SpeedAdjustments SpeedAdjustments::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object()) {
        throw DomainErrorException(DomainError::wrongObjectType);
    }
    auto read = [&json](const char *key) {
        const auto it = json.find(key);
        if (it == json.end()) {
            throw DomainErrorException(DomainError::wrongObjectType);
        }
        return MinMaxValue::fromJson(*it);
    };
    SpeedAdjustments result;
    result.fastWindow = read("fastWindow");
    result.fastWindowStep = read("fastWindowStep");
    result.slowWindow = read("slowWindow");
    result.slowWindowStep = read("slowWindowStep");
    result.speedDown = read("speedDown");
    result.speedUp = read("speedUp");
    return result;
}

nlohmann::ordered_json SpeedAdjustments::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    const MinMaxValue *values[] = {&fastWindow,     &fastWindowStep, &slowWindow,
                                   &slowWindowStep, &speedDown,      &speedUp};
    for (size_t i = 0; i < std::size(values); ++i) {
        json[kSpeedKeys[i]] = values[i]->toJson();
    }
    return json;
}

SpeedAdjustments SpeedAdjustments::forSpeed(std::optional<AdjustmentSpeed> speed)
{
    return presetOf(speed.value_or(AdjustmentSpeed::fast));
}

std::optional<AdjustmentSpeed> SpeedAdjustments::speedOf(const SpeedAdjustments &p)
{
    for (const auto speed :
         {AdjustmentSpeed::slow, AdjustmentSpeed::medium, AdjustmentSpeed::fast}) {
        const SpeedAdjustments &row = presetOf(speed);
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
    return qHashMulti(seed, value.value.has_value(), number, value.minimum, value.maximum,
                      value.runtimeType);
}

size_t qHash(const SpeedAdjustments &value, size_t seed)
{
    return qHashMulti(seed, value.fastWindow, value.fastWindowStep, value.slowWindow,
                      value.slowWindowStep, value.speedDown, value.speedUp);
}

size_t qHash(const BaseTargetValue &value, size_t seed)
{
    return qHashMulti(seed, value.value, value.minValue, value.maxValue);
}

size_t qHash(const DynamicValueCorrection &value, size_t seed)
{
    return qHashMulti(seed, value.active.has_value(), value.active.value_or(false),
                      value.correctionFactor.has_value(), value.correctionFactor.value_or(0));
}

} // namespace orbilume::domain
