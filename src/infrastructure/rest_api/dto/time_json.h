#pragma once

#include "domain/time_of_day.h"

#include <nlohmann/json_fwd.hpp>

namespace orbilume::infrastructure::dto {

/// {"hour": h, "minute": m}
nlohmann::ordered_json timeToJson(const domain::Time &time);

/// Reads "hour" and "minute" as numbers cut to whole numbers; a missing (or
/// null) value reads as 0. A value of another type, or a document that is
/// no object, throws JsonTypeError.
domain::Time timeFromJson(const nlohmann::ordered_json &json);

} // namespace orbilume::infrastructure::dto
