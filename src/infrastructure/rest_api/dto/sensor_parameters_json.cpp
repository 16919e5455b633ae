/*
 * Converts the regulation parameters between JSON and the domain's plain structs. Both directions
 * of SpeedAdjustments walk the table in speedFields(), so reading and writing agree on the keys,
 * and each entry goes through the MinMaxValue functions. Reading is strict: a wrong JSON type ends
 * the whole conversion with an exception, so no half-filled result is returned.
 */
#include "sensor_parameters_json.h"

#include "domain/domain_error.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace orbilume::infrastructure::dto {

using domain::DomainError;
using domain::DomainErrorException;
using domain::MinMaxValue;
using domain::SpeedAdjustments;
using Json = nlohmann::ordered_json;

namespace {

qint64 readBound(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return -1;
    }
    // Only integers pass: 10 is accepted, but 10.0 is a real to the JSON library and is refused.
    if (!it->is_number_integer()) {
        throw DomainErrorException(DomainError::wrongObjectType);
    }
    return it->get<qint64>();
}

/// The six parameters with their keys, in the order they are written.
std::array<std::pair<const char *, MinMaxValue SpeedAdjustments::*>, 6> speedFields()
{
    // The pointers to members let one loop fill or read all parameters, so an entry added here is
    // handled in both directions.
    return {{
        {"fastWindow", &SpeedAdjustments::fastWindow},
        {"fastWindowStep", &SpeedAdjustments::fastWindowStep},
        {"slowWindow", &SpeedAdjustments::slowWindow},
        {"slowWindowStep", &SpeedAdjustments::slowWindowStep},
        {"speedDown", &SpeedAdjustments::speedDown},
        {"speedUp", &SpeedAdjustments::speedUp},
    }};
}

} // namespace

MinMaxValue minMaxValueFromJson(const Json &json)
{
    if (!json.is_object()) {
        throw DomainErrorException(DomainError::wrongObjectType);
    }
    MinMaxValue result;
    if (const auto it = json.find("value"); it != json.end() && !it->is_null()) {
        // Integers and reals stay apart, so 3 is written back as 3 and 3.0 as 3.0.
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

Json minMaxValueToJson(const MinMaxValue &value)
{
    Json json = Json::object();
    // Reading treats a missing key and a null alike, so leaving the key out loses nothing.
    if (value.value) {
        std::visit([&json](auto number) { json["value"] = number; }, *value.value);
    }
    json["minimum"] = value.minimum;
    json["maximum"] = value.maximum;
    json["runtimeType"] = value.runtimeType.toStdString();
    return json;
}

SpeedAdjustments speedAdjustmentsFromJson(const Json &json)
{
    if (!json.is_object()) {
        throw DomainErrorException(DomainError::wrongObjectType);
    }
    SpeedAdjustments result;
    for (const auto &[key, field] : speedFields()) {
        const auto it = json.find(key);
        // Only absence is tested here; a null entry is refused by minMaxValueFromJson, because
        // null is no object.
        if (it == json.end()) {
            throw DomainErrorException(DomainError::wrongObjectType);
        }
        result.*field = minMaxValueFromJson(*it);
    }
    return result;
}

Json speedAdjustmentsToJson(const SpeedAdjustments &adjustments)
{
    Json json = Json::object();
    for (const auto &[key, field] : speedFields()) {
        json[key] = minMaxValueToJson(adjustments.*field);
    }
    return json;
}

} // namespace orbilume::infrastructure::dto
