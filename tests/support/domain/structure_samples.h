/*
 * Builds a structure from the inside out: positions go into a room, rooms into a floor and floors
 * into a building, each container being taken by value and moved into its parent.
 */
#pragma once

#include "domain/building_structure/building.h"

namespace orbilume::test {

/// Small structure values for tests: ids double as names.
inline domain::DevicePosition position(const QString &id, domain::Point pos,
                                       core::OrderedSet<QString> deviceIds = {},
                                       domain::DeviceType type = domain::DeviceType::light)
{
    // Only the device type is chosen here; `generic` supplies the rest of the type information.
    return domain::DevicePosition(id, pos, std::move(deviceIds), 0.0,
                                  domain::DeviceTypeInfo::generic(type));
}

inline domain::Room room(const QString &id, core::OrderedSet<domain::DevicePosition> positions = {},
                         domain::RoomGeometry geometry = {})
{
    // The id becomes the name through `withoutValidation`, so a test can pick ids without regard
    // to rules for names.
    return domain::Room(id, domain::Name::withoutValidation(id), std::move(geometry), 0,
                        std::move(positions));
}

inline domain::Floor floor(const QString &id, std::vector<domain::Room> rooms = {})
{
    return domain::Floor(id, domain::Name::withoutValidation(id), QString(), 0, std::move(rooms));
}

inline domain::Building building(const QString &id, std::vector<domain::Floor> floors = {})
{
    return domain::Building(id, QString(), domain::Name::withoutValidation(id), QString(),
                            QString(), std::move(floors));
}

} // namespace orbilume::test
