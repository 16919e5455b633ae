/*
 * Builds small id sets, room geometries, plan rooms and device positions for the floor plan tests.
 * A room's corners are relative to the offset stored beside them, so a corner's place on the plan
 * is the sum of both.
 */
#pragma once

#include "application/floor_plan/floor_plan_rooms.h"
#include "domain/building_structure/room.h"

#include <initializer_list>

namespace orbilume::test {

// The set keeps the order of the list, which matters wherever a test compares order. The texts are
// read as Latin-1.
inline core::OrderedSet<QString> idSet(std::initializer_list<const char *> texts)
{
    core::OrderedSet<QString> result;
    for (const char *text : texts) {
        result.insert(QLatin1String(text));
    }
    return result;
}

/// A rectangular room geometry in structure coordinates.
inline domain::RoomGeometry rectangle(double left, double bottom, double right, double top,
                                      domain::Point offset = {})
{
    // The corners go round the outline, starting at left and bottom. Listed crosswise they would
    // describe an outline that cuts itself.
    return domain::RoomGeometry({{left, bottom}, {right, bottom}, {right, top}, {left, top}}, 3.0,
                                offset, {});
}

/// A plan room with the given corners (relative to `offset`) and positions.
inline application::FloorPlanRoom planRoom(const QString &id, domain::Point offset,
                                           std::vector<domain::Point> corners,
                                           core::OrderedSet<QString> positions = {})
{
    return application::FloorPlanRoom{id, id, std::move(positions), offset, std::move(corners)};
}

inline application::FloorPlanDevicePosition
planPosition(const QString &id, domain::Point position, domain::Point offset,
             core::OrderedSet<QString> devices = {},
             domain::DeviceType type = domain::DeviceType::light)
{
    // Fields not set here keep their defaults. With no devices given, the position counts as
    // empty, which several render modes draw differently.
    application::FloorPlanDevicePosition result;
    result.id = id;
    result.plannedType = type;
    result.position = position;
    result.offset = offset;
    result.devices = std::move(devices);
    return result;
}

} // namespace orbilume::test
