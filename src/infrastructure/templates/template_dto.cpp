/*
 * Produces a template file's bytes: toJson builds the tree, dump turns it into text, and the bytes
 * are copied without re-encoding.
 */
#include "template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(TemplateDto)

QByteArray TemplateDto::toFileText() const
{
    return QByteArray::fromStdString(toJson().dump());
}

} // namespace orbilume::infrastructure
