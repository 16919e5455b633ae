/*
 * Holds a floor as template JSON: its name, sort index, background image and a list of nested room
 * templates.
 */
#pragma once

#include "room_template_dto.h"

#include "domain/building_structure/floor.h"

namespace orbilume::infrastructure {

class FloorTemplateDto
{
// The quoted names are the JSON keys, so changing one leaves that value unread in existing
// templates; the name before it is the accessor and the initializer used in create.
#define ORBILUME_FLOOR_TEMPLATE_FIELDS(X)                                                          \
    X(QString, name, "name", Default)                                                              \
    X(int, sortIndex, "sortIndex", Default, 0)                                                     \
    X(QString, backgroundImage, "backgroundImage", Default)                                        \
    X(QList<RoomTemplateDto>, rooms, "rooms", Default)
    ORBILUME_DTO(FloorTemplateDto, "FloorTemplateDto", ORBILUME_FLOOR_TEMPLATE_FIELDS)
#undef ORBILUME_FLOOR_TEMPLATE_FIELDS

    static FloorTemplateDto create(const domain::Floor &floor);
    /// A new floor. Throws `DomainErrorException(nameValidation)` for a name
    /// that is empty or too long.
    domain::Floor toEntity() const;
};

} // namespace orbilume::infrastructure
