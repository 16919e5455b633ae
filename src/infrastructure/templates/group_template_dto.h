#pragma once

// A light group of a template file: its name and colour only; scenes refer
// to it by the exporting gateway's id.

#include "infrastructure/rest_api/dto/dto_support.h"

namespace orbilume::infrastructure {

namespace detail {
/// The colour as a 64-bit integer; absent or null is 0, a number beyond
/// 64 bits fails instead of saturating.
struct TemplateColorConverter
{
    static qint64 decode(const dto::Json *value, std::string_view key);
    static std::optional<dto::Json> encode(qint64 color);
};
} // namespace detail

class GroupTemplateDto
{
#define ORBILUME_GROUP_TEMPLATE_FIELDS(X)                                                          \
    X(QString, name, "name", Default)                                                              \
    X(qint64, color, "color", Custom, detail::TemplateColorConverter)                              \
    X(QString, id, "id", Default)
    ORBILUME_DTO(GroupTemplateDto, "GroupTemplateDto", ORBILUME_GROUP_TEMPLATE_FIELDS)
#undef ORBILUME_GROUP_TEMPLATE_FIELDS
};

} // namespace orbilume::infrastructure
