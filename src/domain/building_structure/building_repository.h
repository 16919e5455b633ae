#pragma once

#include "building.h"

#include "core/ordered_map.h"
#include "domain/repositories/reactive_repository.h"

#include <type_traits>
#include <variant>

namespace orbilume::domain {

/// Any one entity of the building structure.
using AnyStructureEntity = std::variant<Building, Floor, Room, DevicePosition>;

/// The session's store of the building structure: buildings keyed by id,
/// typed look-ups of floors, rooms and positions anywhere in them, and the
/// map from each placed device to its room. The gateway side (the request
/// hooks) is the implementation's.
class BuildingRepository : public ReactiveRepository<Building>
{
public:
    /// The building that is, or contains, the structure entity with the id,
    /// so that the update operations accept any structure id.
    std::optional<Building> get(const QString &id) const override;

    /// The entity with the id, or its nearest enclosing entity, of type `T`
    /// (`Building`, `Floor`, `Room`, `DevicePosition` or
    /// `AnyStructureEntity`); nothing for an empty or unknown id.
    template<typename T>
    std::optional<T> getStructure(const QString &id) const;

    std::optional<Floor> getFloorById(const QString &id) const { return getStructure<Floor>(id); }
    std::optional<Room> getRoomById(const QString &id) const { return getStructure<Room>(id); }
    std::optional<DevicePosition> getDevicePositionById(const QString &id) const
    {
        return getStructure<DevicePosition>(id);
    }
    /// The first stored building with that name.
    std::optional<Building> getByName(const Name &name) const;

    core::OrderedSet<Floor> getFloorsOf() const { return collect<Floor>(std::nullopt); }
    /// The rooms below the entity with `parentId` (the room itself for a room
    /// id); all rooms without a parent id.
    core::OrderedSet<Room> getRoomsOf(const std::optional<QString> &parentId = std::nullopt) const
    {
        return collect<Room>(parentId);
    }
    core::OrderedSet<DevicePosition>
    getDevicePositionsOf(const std::optional<QString> &parentId = std::nullopt) const
    {
        return collect<DevicePosition>(parentId);
    }

    std::optional<QString> getRoomIdOfDeviceId(const QString &deviceId) const
    {
        return m_deviceIdToRoomId.value(deviceId);
    }
    /// A copy of the map from device id to room id.
    core::OrderedMap<QString, QString> deviceIdToRoomId() const { return m_deviceIdToRoomId; }

protected:
    /// Keeps the device-to-room map in step with the stored buildings.
    void beforeUpdate(const core::OrderedSet<QString> &deleted,
                      const core::OrderedSet<Building> &updated) override;

private:
    template<typename T>
    core::OrderedSet<T> collect(const std::optional<QString> &parentId) const;

    template<typename T, typename E>
    static std::optional<T> keep(const E &entity, const std::optional<T> &inherited)
    {
        if constexpr (std::is_same_v<T, E> || std::is_same_v<T, AnyStructureEntity>) {
            return T(entity);
        } else {
            return inherited;
        }
    }

    core::OrderedMap<QString, QString> m_deviceIdToRoomId;
};

/// The entities one level below `entity`.
std::vector<AnyStructureEntity> childrenOf(const AnyStructureEntity &entity);

template<typename T>
std::optional<T> BuildingRepository::getStructure(const QString &id) const
{
    if (id.isEmpty()) {
        return std::nullopt;
    }
    // Depth first in stored order, keeping the nearest `T` on the path.
    for (const Building &building : values()) {
        std::optional<T> inBuilding = keep<T>(building, std::optional<T>());
        if (building.id() == id) {
            return inBuilding;
        }
        for (const Floor &floor : building.floors()) {
            std::optional<T> inFloor = keep<T>(floor, inBuilding);
            if (floor.id() == id) {
                return inFloor;
            }
            for (const Room &room : floor.rooms()) {
                std::optional<T> inRoom = keep<T>(room, inFloor);
                if (room.id() == id) {
                    return inRoom;
                }
                for (const DevicePosition &position : room.devicePositions()) {
                    if (position.id() == id) {
                        return keep<T>(position, inRoom);
                    }
                }
            }
        }
    }
    return std::nullopt;
}

template<typename T>
core::OrderedSet<T> BuildingRepository::collect(const std::optional<QString> &parentId) const
{
    std::vector<AnyStructureEntity> level;
    if (!parentId) {
        for (const Building &building : values()) {
            level.emplace_back(building);
        }
    } else {
        const std::optional<AnyStructureEntity> parent =
            getStructure<AnyStructureEntity>(*parentId);
        if (!parent) {
            return {};
        }
        if (const T *self = std::get_if<T>(&*parent)) {
            return {*self};
        }
        level = childrenOf(*parent);
    }
    while (!level.empty()) {
        if (std::holds_alternative<T>(level.front())) {
            core::OrderedSet<T> result;
            for (const AnyStructureEntity &entity : level) {
                result.insert(std::get<T>(entity));
            }
            return result;
        }
        std::vector<AnyStructureEntity> next;
        for (const AnyStructureEntity &entity : level) {
            const std::vector<AnyStructureEntity> children = childrenOf(entity);
            next.insert(next.end(), children.begin(), children.end());
        }
        level = std::move(next);
    }
    return {};
}

} // namespace orbilume::domain
