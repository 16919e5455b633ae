/*
 * Declares the template form of a room's geometry, with one macro table as the source of its
 * fields and a pair of conversions to and from the domain type.
 */
#pragma once

#include "domain/building_structure/room_geometry.h"
#include "infrastructure/rest_api/dto/structure_dto.h"

namespace orbilume::infrastructure {

class RoomGeometryTemplateDto
{
// Each row gives type, accessor, JSON key and handling. The designated initialisers in create
// follow this row order, so reorder both together.
#define ORBILUME_ROOM_GEOMETRY_TEMPLATE_FIELDS(X)                                                  \
    X(double, height, "height", Default, 0.0)                                                      \
    X(dto::Vector, offset, "offset", Default)                                                      \
    X(dto::Vector, baseArea, "baseArea", Default)                                                  \
    X(QList<dto::Vector>, corners, "corners", Default)
    ORBILUME_DTO(RoomGeometryTemplateDto, "RoomGeometryTemplateDto",
                 ORBILUME_ROOM_GEOMETRY_TEMPLATE_FIELDS)
#undef ORBILUME_ROOM_GEOMETRY_TEMPLATE_FIELDS

    static RoomGeometryTemplateDto create(const domain::RoomGeometry &geometry);
    /// The base area is not taken over: it is (0, 0).
    domain::RoomGeometry toEntity() const;
};

} // namespace orbilume::infrastructure
