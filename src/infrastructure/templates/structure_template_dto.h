#pragma once

// The building structures of a template file: buildings with floors, rooms,
// room polygons and planned device positions, but no devices.

#include "floor_template_dto.h"

#include "domain/building_structure/building.h"

namespace orbilume::infrastructure {

/// One building.
class StructureTemplateDto
{
#define ORBILUME_STRUCTURE_TEMPLATE_FIELDS(X)                                                      \
    X(QString, buildingProjectNumber, "buildingProjectNumber", Default)                            \
    X(QString, name, "name", Default)                                                              \
    X(QString, author, "author", Default)                                                          \
    X(QString, description, "description", Default)                                                \
    X(QList<FloorTemplateDto>, floors, "floors", Default)
    ORBILUME_DTO(StructureTemplateDto, "StructureTemplateDto", ORBILUME_STRUCTURE_TEMPLATE_FIELDS)
#undef ORBILUME_STRUCTURE_TEMPLATE_FIELDS

    static StructureTemplateDto create(const domain::Building &building);
    /// A new building (empty id) whose name is the template's, trimmed and
    /// not validated.
    domain::Building toEntity() const;
};

} // namespace orbilume::infrastructure
