/*
 * Converts a room with its geometry and planned device positions to and from its template form,
 * leaving the nested parts to their own create and toEntity.
 */
#include "room_template_dto.h"

#include "created_templates.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(RoomTemplateDto)

RoomTemplateDto RoomTemplateDto::create(const domain::Room &room)
{
    return RoomTemplateDto({.name = room.name().text(),
                            .sortIndex = room.sortIndex(),
                            .geometry = RoomGeometryTemplateDto::create(room.geometry()),
                            .devicePositions = detail::createdTemplates<DevicePositionTemplateDto>(
                                room.devicePositions())});
}

domain::Room RoomTemplateDto::toEntity() const
{
    core::OrderedSet<domain::DevicePosition> positions;
    for (const DevicePositionTemplateDto &position : devicePositions()) {
        positions.insert(position.toEntity());
    }
    // The template has no id field, so the first argument is empty. The template's list of
    // positions is handed over as the set that the domain room takes.
    return domain::Room(QString(), domain::Name::withoutValidation(name()), geometry().toEntity(),
                        sortIndex(), std::move(positions));
}

} // namespace orbilume::infrastructure
