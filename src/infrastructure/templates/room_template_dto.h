/*
 * Declares the template form of a room, which nests one geometry and a list of device positions,
 * so converting a room converts these parts too.
 */
#pragma once

#include "device_position_template_dto.h"
#include "room_geometry_template_dto.h"

#include "domain/building_structure/room.h"

namespace orbilume::infrastructure {

class RoomTemplateDto
{
// The table is undefined again after use, so its name stays free for other headers. A new field
// needs a row here and a place in both create and toEntity.
#define ORBILUME_ROOM_TEMPLATE_FIELDS(X)                                                           \
    X(QString, name, "name", Default)                                                              \
    X(int, sortIndex, "sortIndex", Default, 0)                                                     \
    X(RoomGeometryTemplateDto, geometry, "geometry", Default)                                      \
    X(QList<DevicePositionTemplateDto>, devicePositions, "devicePositions", Default)
    ORBILUME_DTO(RoomTemplateDto, "RoomTemplateDto", ORBILUME_ROOM_TEMPLATE_FIELDS)
#undef ORBILUME_ROOM_TEMPLATE_FIELDS

    static RoomTemplateDto create(const domain::Room &room);
    /// A new room; its name is not validated.
    domain::Room toEntity() const;
};

} // namespace orbilume::infrastructure
