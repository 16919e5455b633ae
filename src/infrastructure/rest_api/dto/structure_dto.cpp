#include "structure_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(Vector)
ORBILUME_DTO_DEFINE(Geometry)
ORBILUME_DTO_DEFINE(DevicePosition)
ORBILUME_DTO_DEFINE(Room)
ORBILUME_DTO_DEFINE(Floor)
ORBILUME_DTO_DEFINE(Project)
ORBILUME_DTO_DEFINE(ProjectList)

Floor Floor::withoutRooms() const
{
    return copyWith([](Init &fields) { fields.rooms.reset(); });
}

Project Project::withoutFloors() const
{
    return copyWith([](Init &fields) { fields.floors.reset(); });
}

} // namespace orbilume::infrastructure::dto
