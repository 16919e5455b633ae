/*
 * Reads and writes a light group's template, with the colour going through its own converter.
 */
#include "group_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

namespace detail {

qint64 TemplateColorConverter::decode(const dto::Json *value, std::string_view key)
{
    // Absent and null both become 0, so callers cannot tell them from a stored colour of 0.
    if (value == nullptr || value->is_null()) {
        return 0;
    }
    return dto::detail::decodeIntegerIn(*value, key, std::numeric_limits<qint64>::min(),
                                        std::numeric_limits<qint64>::max());
}

std::optional<dto::Json> TemplateColorConverter::encode(qint64 color)
{
    return dto::detail::Codec<qint64>::encode(color);
}

} // namespace detail

ORBILUME_DTO_DEFINE(GroupTemplateDto)

} // namespace orbilume::infrastructure
