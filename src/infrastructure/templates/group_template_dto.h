#pragma once

// A light group of a template file: its name and colour only; scenes refer
// to it by the exporting gateway's id.

#include "infrastructure/rest_api/dto/dto_support.h"

namespace orbilume::infrastructure {

class GroupTemplateDto
{
#define ORBILUME_GROUP_TEMPLATE_FIELDS(X)                                                          \
    X(QString, name, "name", Default)                                                              \
    X(qint64, color, "color", Default, 0)                                                          \
    X(QString, id, "id", Default)
    ORBILUME_DTO(GroupTemplateDto, "GroupTemplateDto", ORBILUME_GROUP_TEMPLATE_FIELDS)
#undef ORBILUME_GROUP_TEMPLATE_FIELDS
};

} // namespace orbilume::infrastructure
