/*
 * Converts a floor to and from its template, with each room going through its own room template.
 * The floor's id is not part of the template, so toEntity starts with an empty one.
 */
#include "floor_template_dto.h"

#include "created_templates.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(FloorTemplateDto)

FloorTemplateDto FloorTemplateDto::create(const domain::Floor &floor)
{
    return FloorTemplateDto({.name = floor.name().text(),
                             .sortIndex = floor.sortIndex(),
                             .backgroundImage = floor.backgroundImage(),
                             .rooms = detail::createdTemplates<RoomTemplateDto>(floor.rooms())});
}

domain::Floor FloorTemplateDto::toEntity() const
{
    std::vector<domain::Room> entities;
    for (const RoomTemplateDto &room : rooms()) {
        entities.push_back(room.toEntity());
    }
    // Of these values only the name is validated here; the sort index and image pass as stored.
    return domain::Floor(QString(), domain::Name::withValidation(name()), backgroundImage(),
                         sortIndex(), std::move(entities));
}

} // namespace orbilume::infrastructure
