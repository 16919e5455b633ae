#pragma once

#include "show_children_answer_parts.h"

#include "infrastructure/rest_api/dto/resource_map.h"
#include "infrastructure/rest_api/rest_caller/api_utils.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace orbilume::infrastructure {

/// The flat show-children map of the whole configuration: every resource
/// path (no leading "/") to its JSON. The map keeps the answer's text with
/// an index of the paths sorted for lookup, and parses a resource only when
/// it is read: a whole configuration held as a document takes several times
/// the size of its text, the text itself is needed only until every cache
/// has taken its part.
class ShowChildrenMap final : public dto::ResourceMap
{
public:
    ShowChildrenMap() = default;
    /// The members of `map`; anything but an object is an empty map.
    ShowChildrenMap(const Json &map); // not explicit: a map is its JSON

    ShowChildrenMap(ShowChildrenMap &&) noexcept = default;
    ShowChildrenMap &operator=(ShowChildrenMap &&) noexcept = default;
    // The index points into the text; a copy would point into the original.
    ShowChildrenMap(const ShowChildrenMap &) = delete;
    ShowChildrenMap &operator=(const ShowChildrenMap &) = delete;

    /// The map under "rest" of the show-children answer, checked to be JSON
    /// in linear time, in `runs` parts side by side (0: as many as the
    /// answer's size and the processor suit). Throws `Json::parse_error` for
    /// bytes that are no JSON and `dto::JsonTypeError` for an answer that is
    /// no object, nests too deep or has no "rest" object.
    static ShowChildrenMap fromAnswer(QByteArray answer, int runs = 0);

    /// The JSON under `path`, or nothing. A path that occurs twice has its
    /// last value.
    std::optional<Json> find(std::string_view path) const override;
    std::optional<Json> find(const QString &path) const;
    /// Every path in the order of first occurrence.
    void forEachUnder(std::string_view prefix, const Visit &visit) const override;

private:
    /// Indexes the `members` of `text`.
    ShowChildrenMap(QByteArray text, const std::vector<ShowChildrenAnswerParts::Member> &members);
    /// The answer parsed at once.
    static ShowChildrenMap fromWholeAnswer(std::string_view answer);

    /// A path with the text of its value; a repeated path's later entries
    /// have no value.
    struct Entry
    {
        std::string_view path;
        std::string_view value;
    };

    QByteArray m_text;
    /// Paths written with escapes, unescaped; the entries refer to them.
    std::deque<std::string> m_unescapedPaths;
    /// In the order of the answer; the first entry of a path has the last
    /// value, the later ones none.
    std::vector<Entry> m_entries;
    /// The positions of the entries with a value, sorted by path.
    std::vector<std::uint32_t> m_byPath;
};

} // namespace orbilume::infrastructure
