#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace orbilume::infrastructure {

/// The deepest nesting of arrays and objects an answer may have.
inline constexpr int kMaxJsonDepth = 512;

/// `utf8` parsed as a JSON object in time linear in its length: each
/// object's members are collected and moved into it once, so that an object
/// with many keys is not searched for every member it gains. A key that
/// occurs twice keeps its first position and its last value, as the
/// parser's own document does. Throws `Json::parse_error` for text that is
/// no JSON (ill-formed UTF-8 included) and `dto::JsonTypeError` for JSON that
/// is no object or nests deeper than `kMaxJsonDepth` levels.
/// `maxDepth` lowers the nesting bound for a part of a larger document.
nlohmann::ordered_json parseJsonObject(std::string_view utf8, int maxDepth = kMaxJsonDepth);

} // namespace orbilume::infrastructure
