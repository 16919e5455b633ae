/*
 * Converts a time of day to and from a JSON object with an hour and a minute, reading both numbers
 * through one helper that reports bad input as JsonTypeError.
 */
#include "infrastructure/rest_api/dto/time_json.h"

#include "infrastructure/rest_api/dto/dto_support.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace orbilume::infrastructure::dto {

namespace {

int wholeNumber(const Json &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) {
        return 0;
    }
    if (found->is_number_integer()) {
        return static_cast<int>(found->get<qint64>());
    }
    if (found->is_number_float()) {
        const double value = found->get<double>();
        // This must precede the cast, because converting a double that is not finite or does not
        // fit an int is undefined; 1e9 still fits 32 bits.
        if (!std::isfinite(value) || std::abs(value) > 1e9) {
            throw JsonTypeError(std::string("Time: \"") + key + "\" is out of range");
        }
        // The fraction is cut toward zero: 7.9 gives 7 and -7.9 gives -7.
        return static_cast<int>(std::trunc(value));
    }
    // Texts end here too, so "7" in quotes is refused, as are true and false.
    throw JsonTypeError(std::string("Time: \"") + key + "\" is not a number");
}

} // namespace

Json timeToJson(const domain::Time &time)
{
    Json json = Json::object();
    json["hour"] = time.hour();
    json["minute"] = time.minute();
    return json;
}

domain::Time timeFromJson(const Json &json)
{
    if (!json.is_object()) {
        throw JsonTypeError("Time: not an object");
    }
    // Braces evaluate left to right, so a bad hour is reported before a bad minute.
    return {wholeNumber(json, "hour"), wholeNumber(json, "minute")};
}

} // namespace orbilume::infrastructure::dto
