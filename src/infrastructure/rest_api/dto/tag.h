#pragma once

// Tags: "key=value" or "key: value" strings that the gateway stores unread on
// groups, scenes, sensors and task modules.

#include "dto_support.h"

#include "core/ordered_map.h"

namespace orbilume::infrastructure::dto {

class Tag;
using TagMap = core::OrderedMap<QString, Tag>;

class Tag
{
#define ORBILUME_TAG_FIELDS(X)                                                                     \
    X(QString, key, "key", Required)                                                               \
    X(QString, value, "value", Required)                                                           \
    X(QString, separator, "separator", Required)
    ORBILUME_DTO_BODY(Tag, "Tag", ORBILUME_TAG_FIELDS)
#undef ORBILUME_TAG_FIELDS

    /// The tag of a tag string, or none when the text is no tag.
    static std::optional<Tag> parseTag(const QString &text);
    /// The tags of the strings keyed by tag key; a later key replaces the
    /// earlier tag in its place, strings that are no tags are skipped.
    static TagMap getMap(const QList<QString> &texts);
    /// The "color" tag of a palette colour.
    static Tag color(qint64 color);

    /// The value read as an integer; "#RRGGBB" reads as 0xFFRRGGBB.
    std::optional<qint64> intValue() const;
    QString toTagString() const;
};

/// The request body that writes tags: {"tags": [tag strings]}.
Json tagsToMap(const QList<Tag> &tags);
QString tagsToJsonString(const QList<Tag> &tags);
/// The tag strings of the map's tags in map order.
QList<QString> tagMapToList(const TagMap &map);

} // namespace orbilume::infrastructure::dto
