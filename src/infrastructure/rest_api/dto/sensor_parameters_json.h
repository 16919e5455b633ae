#pragma once

// The JSON form of the daylight regulation's parameters, which the domain
// holds as plain values (domain/light_management/sensor_parameters.h).

#include "domain/light_management/sensor_parameters.h"

#include <nlohmann/json_fwd.hpp>

namespace orbilume::infrastructure::dto {

/// Keys "value" (absent or null gives no value; an integer or a real is kept
/// as sent), "minimum" and "maximum" (absent or null give -1) and
/// "runtimeType" (absent or null gives "minMax"). Anything that is not an
/// object, and any key of the wrong JSON type, throws
/// `DomainErrorException(wrongObjectType)`.
domain::MinMaxValue minMaxValueFromJson(const nlohmann::ordered_json &json);
/// Keys "value" (left out when absent), "minimum", "maximum", "runtimeType".
nlohmann::ordered_json minMaxValueToJson(const domain::MinMaxValue &value);

/// The six parameters under their names ("fastWindow", "fastWindowStep",
/// "slowWindow", "slowWindowStep", "speedDown", "speedUp"); every one must be
/// there, else `DomainErrorException(wrongObjectType)`.
domain::SpeedAdjustments speedAdjustmentsFromJson(const nlohmann::ordered_json &json);
nlohmann::ordered_json speedAdjustmentsToJson(const domain::SpeedAdjustments &adjustments);

} // namespace orbilume::infrastructure::dto
