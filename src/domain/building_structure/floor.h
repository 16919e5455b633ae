#pragma once

#include "room.h"

namespace orbilume::domain {

/// A floor of a building with its rooms in display order.
class Floor : public IStructureEntity
{
public:
    Floor(QString id, Name name, QString backgroundImage, int sortIndex, std::vector<Room> rooms);

    QString id() const override { return m_id; }
    Name name() const override { return m_name; }
    StructureType type() const override { return StructureType::floor; }
    const std::vector<Room> &children() const { return m_rooms; }

    const QString &backgroundImage() const { return m_backgroundImage; }
    int sortIndex() const { return m_sortIndex; }
    const std::vector<Room> &rooms() const { return m_rooms; }

    bool hasChildren() const { return !m_rooms.empty(); }
    bool hasGeometry() const;
    /// The room with the id; nothing when no room or several rooms have it.
    std::optional<Room> getRoom(const QString &roomId) const;

    Floor copyWith(std::optional<Name> name = std::nullopt,
                   std::optional<std::vector<Room>> rooms = std::nullopt) const;
    /// The rooms with the given rooms' ids removed, then the given rooms appended.
    Floor replaceRooms(const std::vector<Room> &rooms) const;
    Floor removeRoom(const QString &roomId) const;
    /// Applies `change` to the room with the id (which exactly one room must
    /// have; otherwise the floor stays as it is) and puts it back in place.
    Floor updateRoom(const QString &roomId, const std::function<Room(const Room &)> &change) const;
    /// Throws `std::out_of_range` for an index outside 0..size.
    Floor addRoomAt(qsizetype index, const Room &room) const;
    /// Throws `std::out_of_range` for an index outside the rooms.
    Floor removeRoomAt(qsizetype index) const;
    /// A copy with the id `copyId` whose rooms hold the clones of their
    /// positions (no ids, no devices).
    Floor copyDevicePositions(QString copyId) const;

    /// Id, name and background image; neither sort index nor rooms.
    bool isShallowEqualTo(const Floor &other) const;

    bool operator==(const Floor &other) const;

private:
    QString m_id;
    Name m_name;
    QString m_backgroundImage;
    int m_sortIndex;
    std::vector<Room> m_rooms;
};

size_t qHash(const Floor &floor, size_t seed = 0);

} // namespace orbilume::domain
