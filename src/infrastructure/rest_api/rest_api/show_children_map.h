#pragma once

#include "infrastructure/rest_api/rest_caller/api_utils.h"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <unordered_map>

namespace orbilume::infrastructure {

/// The flat show-children map of the whole configuration: every resource
/// path (no leading "/") to its JSON, with one hash index over the paths, so
/// that each fill finds its resources without searching the map.
class ShowChildrenMap
{
public:
    ShowChildrenMap() = default;
    /// The map given as one JSON object; anything else is an empty map.
    ShowChildrenMap(Json map); // NOLINT(google-explicit-constructor): a map is its JSON

    ShowChildrenMap(ShowChildrenMap &&) noexcept = default;
    ShowChildrenMap &operator=(ShowChildrenMap &&) noexcept = default;
    // The index points into the document; a copy would point into the original.
    ShowChildrenMap(const ShowChildrenMap &) = delete;
    ShowChildrenMap &operator=(const ShowChildrenMap &) = delete;

    /// The map under "rest" of the show-children answer, parsed from its
    /// bytes in linear time, in `runs` parts side by side (0: as many as
    /// the answer's size and the processor suit). Throws `Json::parse_error`
    /// for bytes that are no JSON and `dto::JsonTypeError` for an answer that
    /// is no object, nests too deep or has no "rest" object.
    static ShowChildrenMap fromAnswer(const QByteArray &answer, int runs = 0);

    /// The JSON under `path`, or nothing.
    const Json *find(std::string_view path) const;
    const Json *find(const QString &path) const;
    /// The whole map as one JSON object.
    const Json &json() const { return m_map; }

private:
    using Index = std::unordered_map<std::string_view, const Json *>;

    ShowChildrenMap(Json map, Index index);
    /// The answer parsed at once.
    static ShowChildrenMap fromWholeAnswer(std::string_view answer);

    Json m_map;
    Index m_index;
};

} // namespace orbilume::infrastructure
