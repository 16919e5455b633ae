#include "structure_template_dto.h"

#include "created_templates.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(StructureTemplateDto)

StructureTemplateDto StructureTemplateDto::create(const domain::Building &building)
{
    return StructureTemplateDto(
        {.buildingProjectNumber = building.number(),
         .name = building.name().text(),
         .author = building.author(),
         .description = building.description(),
         .floors = detail::createdTemplates<FloorTemplateDto>(building.floors())});
}

domain::Building StructureTemplateDto::toEntity() const
{
    std::vector<domain::Floor> entities;
    for (const FloorTemplateDto &floor : floors()) {
        entities.push_back(floor.toEntity());
    }
    return domain::Building(QString(), buildingProjectNumber(),
                            domain::Name::withoutValidation(name()), author(), description(),
                            std::move(entities));
}

} // namespace orbilume::infrastructure
