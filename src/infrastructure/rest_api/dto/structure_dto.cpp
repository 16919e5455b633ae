/*
 * Defines the building structure DTOs, their ordering and the copies without children.
 */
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

Vector Vector::fromPoint(const domain::Point &point)
{
    return Vector({.x = point.x, .y = point.y});
}

// Negative sorts this room first: 2 against an absent index gives 2, so this room comes later.
qint64 Room::compareTo(const Room &other) const
{
    return sortIndex().value_or(0) - other.sortIndex().value_or(0);
}

qint64 Floor::compareTo(const Floor &other) const
{
    return sortIndex().value_or(0) - other.sortIndex().value_or(0);
}

Floor Floor::withoutRooms() const
{
    // Resetting leaves the optional without a value, which differs from an empty room list.
    return copyWith([](Init &fields) { fields.rooms.reset(); });
}

Project Project::withoutFloors() const
{
    return copyWith([](Init &fields) { fields.floors.reset(); });
}

} // namespace orbilume::infrastructure::dto
