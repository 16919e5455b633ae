/*
 * Carries out edits on a floor's room list, each answering a new floor. They hand a rebuilt list
 * to copyWith, which keeps id, background image and sort index; copyDevicePositions calls the
 * constructor instead because it needs another id. Edits by index check the range first and throw.
 */
#include "floor.h"

#include "core/id_extensions.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace orbilume::domain {

Floor::Floor(QString id, Name name, QString backgroundImage, int sortIndex, std::vector<Room> rooms)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_backgroundImage(std::move(backgroundImage))
    , m_sortIndex(sortIndex)
    , m_rooms(std::move(rooms))
{}

bool Floor::hasGeometry() const
{
    return std::any_of(m_rooms.begin(), m_rooms.end(),
                       [](const Room &room) { return room.hasGeometry(); });
}

std::optional<Room> Floor::getRoom(const QString &roomId) const
{
    std::optional<Room> found;
    for (const Room &room : m_rooms) {
        if (room.id() == roomId) {
            if (found) {
                // A second match makes the id ambiguous, so updateRoom then leaves the floor alone
                // instead of picking a room.
                return std::nullopt;
            }
            found = room;
        }
    }
    return found;
}

// An absent argument keeps the current value, whereas a present but empty room list removes all
// rooms.
Floor Floor::copyWith(std::optional<Name> name, std::optional<std::vector<Room>> rooms) const
{
    return Floor(m_id, name.value_or(m_name), m_backgroundImage, m_sortIndex,
                 rooms.value_or(m_rooms));
}

// Replaced rooms lose their place: [A, B, C] with a new B gives [A, C, B]. Use updateRoom where
// the order must hold.
Floor Floor::replaceRooms(const std::vector<Room> &rooms) const
{
    std::vector<Room> result = core::removeByIds(m_rooms, core::idsOf(rooms));
    result.insert(result.end(), rooms.begin(), rooms.end());
    return copyWith(std::nullopt, std::move(result));
}

Floor Floor::removeRoom(const QString &roomId) const
{
    return copyWith(std::nullopt, core::removeById(m_rooms, roomId));
}

// The changed room finds its slot by its own id, so `change` must not alter the id.
Floor Floor::updateRoom(const QString &roomId,
                        const std::function<Room(const Room &)> &change) const
{
    const std::optional<Room> room = getRoom(roomId);
    if (!room) {
        return *this;
    }
    return copyWith(std::nullopt, core::replaceById(m_rooms, change(*room)));
}

Floor Floor::addRoomAt(qsizetype index, const Room &room) const
{
    // The size itself is allowed and appends: with 3 rooms, 0 to 3 are valid here, but only 0 to 2
    // in removeRoomAt. The check must precede the iterator arithmetic, which is undefined outside
    // the list.
    if (index < 0 || index > qsizetype(m_rooms.size())) {
        throw std::out_of_range("room index out of range");
    }
    std::vector<Room> rooms = m_rooms;
    rooms.insert(rooms.begin() + index, room);
    return copyWith(std::nullopt, std::move(rooms));
}

Floor Floor::removeRoomAt(qsizetype index) const
{
    if (index < 0 || index >= qsizetype(m_rooms.size())) {
        throw std::out_of_range("room index out of range");
    }
    std::vector<Room> rooms = m_rooms;
    rooms.erase(rooms.begin() + index);
    return copyWith(std::nullopt, std::move(rooms));
}

// Only the floor gets a new id; the rooms keep theirs.
Floor Floor::copyDevicePositions(QString copyId) const
{
    std::vector<Room> rooms;
    rooms.reserve(m_rooms.size());
    for (const Room &room : m_rooms) {
        rooms.push_back(room.cloneDevicePositions());
    }
    return Floor(std::move(copyId), m_name, m_backgroundImage, m_sortIndex, std::move(rooms));
}

bool Floor::isShallowEqualTo(const Floor &other) const
{
    return std::tie(m_id, m_name, m_backgroundImage)
           == std::tie(other.m_id, other.m_name, other.m_backgroundImage);
}

bool Floor::operator==(const Floor &other) const
{
    return std::tie(m_id, m_name, m_backgroundImage, m_sortIndex, m_rooms)
           == std::tie(other.m_id, other.m_name, other.m_backgroundImage, other.m_sortIndex,
                       other.m_rooms);
}

size_t qHash(const Floor &floor, size_t seed)
{
    return qHashMulti(seed, floor.id(), floor.name(), floor.sortIndex());
}

} // namespace orbilume::domain
