/*
 * Looks up buildings and keeps the device-to-room map in step with them. Look-ups read the stored
 * buildings through getStructure; beforeUpdate compares those with the incoming ones, so it must
 * run while the old versions are still stored.
 */
#include "building_repository.h"

namespace orbilume::domain {

namespace {

template<typename Children>
std::vector<AnyStructureEntity> toEntities(const Children &children)
{
    return std::vector<AnyStructureEntity>(children.begin(), children.end());
}

void removeDevicesOf(core::OrderedMap<QString, QString> &map, const Room &room)
{
    map.removeAll(room.deviceIds());
}

} // namespace

// A position yields an empty list, which ends the level-by-level descent in collect.
std::vector<AnyStructureEntity> childrenOf(const AnyStructureEntity &entity)
{
    return std::visit([](const auto &value) { return toEntities(value.children()); }, entity);
}

std::optional<Building> BuildingRepository::get(const QString &id) const
{
    return getStructure<Building>(id);
}

std::optional<Building> BuildingRepository::getByName(const Name &name) const
{
    for (const Building &building : values()) {
        if (building.name() == name) {
            return building;
        }
    }
    return std::nullopt;
}

void BuildingRepository::beforeUpdate(const core::OrderedSet<QString> &deleted,
                                      const core::OrderedSet<Building> &updated)
{
    for (const QString &id : deleted) {
        if (const std::optional<Building> stored = getStructure<Building>(id)) {
            for (const Room &room : stored->rooms()) {
                removeDevicesOf(m_deviceIdToRoomId, room);
            }
        }
    }
    for (const Building &building : updated) {
        const std::vector<Room> newRooms = building.rooms();
        if (const std::optional<Building> previous = getStructure<Building>(building.id())) {
            for (const Room &room : previous->rooms()) {
                // Rooms are compared in full, so a room that merely changed also drops its devices
                // here and gets its current ones back below. The removal must come first: when
                // device d moves from room A to room B, clearing A afterwards would delete the new
                // entry d to B.
                if (std::find(newRooms.begin(), newRooms.end(), room) == newRooms.end()) {
                    removeDevicesOf(m_deviceIdToRoomId, room);
                }
            }
        }
        for (const Room &room : newRooms) {
            for (const QString &deviceId : room.deviceIds()) {
                m_deviceIdToRoomId.set(deviceId, room.id());
            }
        }
    }
}

} // namespace orbilume::domain
