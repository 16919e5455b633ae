#pragma once

#include "floor.h"

namespace orbilume::domain {

/// A building with its floors in display order. Every edit answers a changed
/// copy and leaves this building untouched. Edits that name an unknown floor
/// answer an unchanged copy; edits that name an unknown room or position
/// throw `DomainErrorException(unknown)`; moves with an index outside its
/// list throw `std::out_of_range`.
class Building : public IStructureEntity
{
public:
    Building(QString id, QString number, Name name, QString author, QString description,
             std::vector<Floor> floors);

    QString id() const override { return m_id; }
    Name name() const override { return m_name; }
    StructureType type() const override { return StructureType::building; }
    const std::vector<Floor> &children() const { return m_floors; }

    const QString &number() const { return m_number; }
    const QString &author() const { return m_author; }
    const QString &description() const { return m_description; }
    const std::vector<Floor> &floors() const { return m_floors; }

    /// All rooms, floors in order and rooms in order.
    std::vector<Room> rooms() const;
    /// All positions of all rooms in the same order.
    std::vector<DevicePosition> devicePositions() const;
    bool hasChildren() const { return !m_floors.empty(); }
    bool hasGeometry() const;
    /// The floor with the id; nothing when no floor or several floors have it.
    std::optional<Floor> getFloor(const QString &floorId) const;
    /// The room from the first floor on which exactly one room has the id.
    std::optional<Room> getRoom(const QString &roomId) const;

    /// The names' texts code unit by code unit (case-sensitive).
    int compareTo(const Building &other) const;
    /// The buildings by `compareTo`; equal names keep their given order.
    static std::vector<Building> sortedByName(std::vector<Building> buildings);
    /// Id, number, name, author and description; not the floors.
    bool isShallowEqualTo(const Building &other) const;

    Building addFloor(const Floor &floor) const;
    Building replaceFloors(const std::vector<Floor> &floors) const;
    Building deleteFloor(const QString &floorId) const;
    Building renameFloor(const QString &floorId, const Name &name) const;
    Building moveFloor(qsizetype oldIndex, qsizetype newIndex) const;
    /// Appends a copy of the floor under `copyId` whose positions have no
    /// ids and no devices.
    Building duplicateFloor(const QString &floorId, const QString &copyId) const;
    Building addRooms(const QString &floorId, const std::vector<Room> &rooms) const;
    Building setRooms(const QString &floorId, const std::vector<Room> &rooms) const;
    Building deleteRoom(const QString &roomId) const;
    Building renameRoom(const QString &roomId, const Name &name) const;
    Building moveRoom(qsizetype oldRoomIndex, qsizetype oldFloorIndex, qsizetype newRoomIndex,
                      qsizetype newFloorIndex) const;
    Building addDevicePosition(const QString &roomId, const DevicePosition &position) const;
    /// Adds the devices to the room's first virtual position; a room without
    /// one gains the default virtual position (empty id).
    Building addDevicesToRoom(const QString &roomId,
                              const core::OrderedSet<QString> &deviceIds) const;
    Building addDevicesToPosition(const QString &positionId,
                                  const core::OrderedSet<QString> &deviceIds) const;
    Building editDevicePosition(const QString &positionId, DeviceType deviceType) const;
    Building removeDevices(const QString &roomId, const core::OrderedSet<QString> &deviceIds) const;
    Building removeDevicePosition(const QString &positionId) const;
    Building removeDevicesFromPosition(const QString &positionId,
                                       const core::OrderedSet<QString> &deviceIds) const;

    bool operator==(const Building &other) const;

private:
    Building copyWithFloors(std::vector<Floor> floors) const;
    /// Applies the change to the floor with the id; unchanged without one.
    Building updateFloor(const QString &floorId,
                         const std::function<Floor(const Floor &)> &change) const;
    /// Applies the change to the room inside the first floor holding its id.
    Building updateRoom(const QString &roomId,
                        const std::function<Room(const Room &)> &change) const;
    /// Applies the change to the first room holding a position with the id.
    Building updateRoomOfPosition(const QString &positionId,
                                  const std::function<Room(const Room &)> &change) const;

    QString m_id;
    QString m_number;
    Name m_name;
    QString m_author;
    QString m_description;
    std::vector<Floor> m_floors;
};

size_t qHash(const Building &building, size_t seed = 0);

} // namespace orbilume::domain
