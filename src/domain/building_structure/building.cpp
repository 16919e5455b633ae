/*
 * Models a building as a value holding floors, which hold rooms, which hold device positions. The
 * edit methods are const: each leaves this object alone and returns a building with the change. An
 * edit deep in the tree first finds the floor or room that holds the target, then passes a change
 * function down through updateRoomOfPosition, updateRoom and updateFloor, and copyWithFloors
 * assembles the result. Callers must keep the returned value, or the edit is lost. In updateFloor
 * an unknown floor id leaves the building as it was, while the searches for a room or position
 * throw DomainError::unknown.
 */
#include "building.h"

#include "core/collection_extensions.h"
#include "core/id_extensions.h"
#include "domain/domain_error.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace orbilume::domain {

Building::Building(QString id, QString number, Name name, QString author, QString description,
                   std::vector<Floor> floors)
    : m_id(std::move(id))
    , m_number(std::move(number))
    , m_name(std::move(name))
    , m_author(std::move(author))
    , m_description(std::move(description))
    , m_floors(std::move(floors))
{}

// Flattens in floor order, then in room order within each floor, so a position in the result is
// not an index into one floor.
std::vector<Room> Building::rooms() const
{
    std::vector<Room> result;
    for (const Floor &floor : m_floors) {
        result.insert(result.end(), floor.rooms().begin(), floor.rooms().end());
    }
    return result;
}

std::vector<DevicePosition> Building::devicePositions() const
{
    std::vector<DevicePosition> result;
    for (const Room &room : rooms()) {
        result.insert(result.end(), room.devicePositions().begin(), room.devicePositions().end());
    }
    return result;
}

bool Building::hasGeometry() const
{
    return std::any_of(m_floors.begin(), m_floors.end(),
                       [](const Floor &floor) { return floor.hasGeometry(); });
}

// An id must match exactly one floor. The loop therefore runs on after a hit, and a second match
// gives no value, as if the floor were unknown.
std::optional<Floor> Building::getFloor(const QString &floorId) const
{
    std::optional<Floor> found;
    for (const Floor &floor : m_floors) {
        if (floor.id() == floorId) {
            if (found) {
                return std::nullopt;
            }
            found = floor;
        }
    }
    return found;
}

std::optional<Room> Building::getRoom(const QString &roomId) const
{
    for (const Floor &floor : m_floors) {
        if (std::optional<Room> room = floor.getRoom(roomId)) {
            return room;
        }
    }
    return std::nullopt;
}

// Compares UTF-16 code units, not the user's language rules, so "Zoo" comes before "attic". The
// result is reduced to -1, 0 or 1.
int Building::compareTo(const Building &other) const
{
    const int result = QString::compare(m_name.text(), other.m_name.text(), Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

std::vector<Building> Building::sortedByName(std::vector<Building> buildings)
{
    // Buildings with equal names keep the order they came in, which an unstable sort would not
    // promise.
    std::stable_sort(buildings.begin(), buildings.end(),
                     [](const Building &a, const Building &b) { return a.compareTo(b) < 0; });
    return buildings;
}

// Leaves the floors out, so two buildings that differ only in their rooms count as equal here;
// operator== tells them apart.
bool Building::isShallowEqualTo(const Building &other) const
{
    return std::tie(m_id, m_number, m_name, m_author, m_description)
           == std::tie(other.m_id, other.m_number, other.m_name, other.m_author,
                       other.m_description);
}

Building Building::copyWithFloors(std::vector<Floor> floors) const
{
    return Building(m_id, m_number, m_name, m_author, m_description, std::move(floors));
}

// `change` runs at most once, before this returns, so callers can pass lambdas that capture their
// arguments by reference. It is not called when getFloor finds no single match.
Building Building::updateFloor(const QString &floorId,
                               const std::function<Floor(const Floor &)> &change) const
{
    const std::optional<Floor> floor = getFloor(floorId);
    if (!floor) {
        return *this;
    }
    return copyWithFloors(core::replaceById(m_floors, change(*floor)));
}

// Looks for the first floor that contains the room and lets that floor apply the change. Unlike
// updateFloor, it throws when nothing matches.
Building Building::updateRoom(const QString &roomId,
                              const std::function<Room(const Room &)> &change) const
{
    for (const Floor &floor : m_floors) {
        if (core::containsId(floor.rooms(), roomId)) {
            return updateFloor(
                floor.id(), [&](const Floor &target) { return target.updateRoom(roomId, change); });
        }
    }
    throw DomainErrorException(DomainError::unknown);
}

// Resolves the position to its room, then goes on by room id, so updateRoom searches the floors a
// second time.
Building Building::updateRoomOfPosition(const QString &positionId,
                                        const std::function<Room(const Room &)> &change) const
{
    for (const Room &room : rooms()) {
        if (core::containsId(room.devicePositions(), positionId)) {
            return updateRoom(room.id(), change);
        }
    }
    throw DomainErrorException(DomainError::unknown);
}

Building Building::addFloor(const Floor &floor) const
{
    return replaceFloors({floor});
}

// Given floors with known ids drop their old entries, and all given floors go to the end in their
// own order: A, B, C with a new B and D becomes A, C, B, D. A replaced floor thus loses its place.
Building Building::replaceFloors(const std::vector<Floor> &floors) const
{
    std::vector<Floor> result = core::removeByIds(m_floors, core::idsOf(floors));
    result.insert(result.end(), floors.begin(), floors.end());
    return copyWithFloors(std::move(result));
}

Building Building::deleteFloor(const QString &floorId) const
{
    return copyWithFloors(core::removeById(m_floors, floorId));
}

Building Building::renameFloor(const QString &floorId, const Name &name) const
{
    return updateFloor(floorId, [&name](const Floor &floor) { return floor.copyWith(name); });
}

Building Building::moveFloor(qsizetype oldIndex, qsizetype newIndex) const
{
    const qsizetype count = qsizetype(m_floors.size());
    // Both indexes must name an existing floor: with three floors 0 to 2 are accepted, and 3
    // throws even as a target.
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex >= count) {
        throw std::out_of_range("floor index out of range");
    }
    std::vector<Floor> floors = m_floors;
    core::move(floors, oldIndex, newIndex);
    return copyWithFloors(std::move(floors));
}

Building Building::duplicateFloor(const QString &floorId, const QString &copyId) const
{
    const std::optional<Floor> floor = getFloor(floorId);
    if (!floor) {
        return *this;
    }
    return copyWithFloors(core::replaceById(m_floors, floor->copyDevicePositions(copyId)));
}

Building Building::addRooms(const QString &floorId, const std::vector<Room> &rooms) const
{
    return updateFloor(floorId, [&rooms](const Floor &floor) { return floor.replaceRooms(rooms); });
}

Building Building::setRooms(const QString &floorId, const std::vector<Room> &rooms) const
{
    // Hands over the complete room list and no new name, whereas addRooms goes through the floor's
    // replaceRooms.
    return updateFloor(
        floorId, [&rooms](const Floor &floor) { return floor.copyWith(std::nullopt, rooms); });
}

// Searches by room id across the floors and throws when none holds the room, so deleting the same
// room twice fails the second time.
Building Building::deleteRoom(const QString &roomId) const
{
    for (const Floor &floor : m_floors) {
        if (core::containsId(floor.rooms(), roomId)) {
            return updateFloor(
                floor.id(), [&roomId](const Floor &target) { return target.removeRoom(roomId); });
        }
    }
    throw DomainErrorException(DomainError::unknown);
}

Building Building::renameRoom(const QString &roomId, const Name &name) const
{
    return updateRoom(roomId, [&name](const Room &room) { return room.copyWith(name); });
}

// newRoomIndex counts in the target list after the removal. Moving index 0 to 2 within a, b, c
// first leaves b, c and then gives b, c, a.
Building Building::moveRoom(qsizetype oldRoomIndex, qsizetype oldFloorIndex, qsizetype newRoomIndex,
                            qsizetype newFloorIndex) const
{
    const qsizetype floorCount = qsizetype(m_floors.size());
    if (oldFloorIndex < 0 || oldFloorIndex >= floorCount || newFloorIndex < 0
        || newFloorIndex >= floorCount) {
        throw std::out_of_range("floor index out of range");
    }
    const Floor &source = m_floors[size_t(oldFloorIndex)];
    if (oldRoomIndex < 0 || oldRoomIndex >= qsizetype(source.rooms().size())) {
        throw std::out_of_range("room index out of range");
    }
    const Room moved = source.rooms()[size_t(oldRoomIndex)];
    // By position, not id: a move within one floor inserts into the floor
    // already shortened.
    std::vector<Floor> floors = m_floors;
    // `floor` must not refer to an element of `floors`, because the erase comes before the insert
    // reads it.
    const auto replaceAt = [&floors](qsizetype index, const Floor &floor) {
        floors.erase(floors.begin() + index);
        floors.insert(floors.begin() + index, floor);
    };
    replaceAt(oldFloorIndex, source.removeRoomAt(oldRoomIndex));
    // Reads the target from the changed copy, not from m_floors. For a move within one floor the
    // old entry would still hold the room, which would then appear twice.
    replaceAt(newFloorIndex, floors[size_t(newFloorIndex)].addRoomAt(newRoomIndex, moved));
    return copyWithFloors(std::move(floors));
}

Building Building::addDevicePosition(const QString &roomId, const DevicePosition &position) const
{
    return updateRoom(roomId,
                      [&position](const Room &room) { return room.addDevicePosition(position); });
}

Building Building::addDevicesToRoom(const QString &roomId,
                                    const core::OrderedSet<QString> &deviceIds) const
{
    return updateRoom(roomId, [&deviceIds](const Room &room) {
        // The first virtual position in the room receives the devices; the default one serves only
        // when the room has none.
        DevicePosition position = DevicePosition::defaultVirtual();
        for (const DevicePosition &candidate : room.devicePositions()) {
            if (candidate.isVirtual()) {
                position = candidate;
                break;
            }
        }
        return room.addDevicePosition(position.addDeviceIds(deviceIds));
    });
}

Building Building::addDevicesToPosition(const QString &positionId,
                                        const core::OrderedSet<QString> &deviceIds) const
{
    // The outer change picks the room that holds the position, the inner one the position itself.
    return updateRoomOfPosition(positionId, [&](const Room &room) {
        return room.updateDevicePosition(positionId, [&deviceIds](const DevicePosition &position) {
            return position.addDeviceIds(deviceIds);
        });
    });
}

Building Building::editDevicePosition(const QString &positionId, DeviceType deviceType) const
{
    return updateRoomOfPosition(positionId, [&](const Room &room) {
        return room.editDevicePosition(positionId, deviceType);
    });
}

Building Building::removeDevices(const QString &roomId,
                                 const core::OrderedSet<QString> &deviceIds) const
{
    // Names a room and leaves it to the room to remove the devices; removeDevicesFromPosition
    // limits the removal to one position.
    return updateRoom(roomId,
                      [&deviceIds](const Room &room) { return room.removeDevices(deviceIds); });
}

Building Building::removeDevicePosition(const QString &positionId) const
{
    return updateRoomOfPosition(positionId, [&positionId](const Room &room) {
        return room.removeDevicePosition(positionId);
    });
}

Building Building::removeDevicesFromPosition(const QString &positionId,
                                             const core::OrderedSet<QString> &deviceIds) const
{
    return updateRoomOfPosition(positionId, [&](const Room &room) {
        return room.updateDevicePosition(positionId, [&deviceIds](const DevicePosition &position) {
            return position.removeDeviceIds(deviceIds);
        });
    });
}

bool Building::operator==(const Building &other) const
{
    return std::tie(m_id, m_number, m_name, m_author, m_description, m_floors)
           == std::tie(other.m_id, other.m_number, other.m_name, other.m_author,
                       other.m_description, other.m_floors);
}

size_t qHash(const Building &building, size_t seed)
{
    // Hashes some of the fields that operator== compares, so equal buildings hash alike. Buildings
    // that differ only in author, description or floors share a hash and are told apart by
    // operator==.
    return qHashMulti(seed, building.id(), building.number(), building.name());
}

} // namespace orbilume::domain
