/*
 * Translates the building tree between the gateway's dto types and the domain types. Reading goes
 * down from project to floors, rooms and device positions, sorts floors and rooms by their index
 * and fills in absent values. Writing makes a patch: given an old state, it sets only the fields
 * that differ, and without one it carries the values in full. Nested floors and rooms are written
 * only when there is no old state, so changes inside an existing building are converted floor by
 * floor and room by room. The two repositories supply what the tree itself lacks: the device type
 * behind an index and the kind of a device.
 */
#include "building_project_converter.h"

#include "domain/devices/device_type_info_repository.h"
#include "domain/devices/logical_device_repository.h"

#include <algorithm>

namespace orbilume::infrastructure {

namespace {

// An absent name becomes an empty one. As the domain holds the trimmed text, spaces around a name
// on the gateway do not count as a change when it is written back.
domain::Name trimmedName(const std::optional<QString> &name)
{
    return domain::Name::withoutValidation(name.value_or(QString()).trimmed());
}

/// The elements sorted by sortIndex; equal ones keep the gateway's order.
template<typename T>
QList<T> sortedBySortIndex(const std::optional<QList<T>> &elements)
{
    // Works on a copy, and an absent list gives an empty one, so callers can loop without a check.
    QList<T> sorted = elements.value_or(QList<T>());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const T &a, const T &b) { return a.compareTo(b) < 0; });
    return sorted;
}

/// The value, unless it equals the previous one.
template<typename T>
std::optional<T> changed(const T &value, const std::optional<T> &previous)
{
    // Nothing means "leave this field out of the patch". With "Hall" before, "Hall" gives nothing
    // and "Lobby" gives "Lobby"; with no previous value even an empty string is passed on.
    if (previous && *previous == value) {
        return std::nullopt;
    }
    return value;
}

// Reads one field of an optional old entity for `changed`. Without an entity there is no previous
// value, so `changed` keeps the new one. The decay makes the result a copy, since an optional
// cannot hold a reference.
template<typename Entity, typename Get>
auto previous(const std::optional<Entity> &old, Get get)
    -> std::optional<std::decay_t<decltype(get(*old))>>
{
    if (!old) {
        return std::nullopt;
    }
    return get(*old);
}

// "rest/devices/lights/42" gives "42". Without a slash the search gives -1, and `mid(0)` returns
// the whole text.
QString lastSegment(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

BuildingProjectConverter::BuildingProjectConverter(
    std::shared_ptr<domain::DeviceTypeInfoRepository> deviceTypeInfos,
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices)
    : m_deviceTypeInfos(std::move(deviceTypeInfos))
    , m_logicalDevices(std::move(logicalDevices))
{}

// Absent texts become empty strings, so from here on absent and empty can no longer be told apart.
domain::Building BuildingProjectConverter::projectToBuilding(const dto::Project &project) const
{
    std::vector<domain::Floor> floors;
    for (const dto::Floor &floor : sortedBySortIndex(project.floors())) {
        floors.push_back(dtoToFloor(floor));
    }
    return domain::Building(project.id(), project.number().value_or(QString()),
                            trimmedName(project.name()), project.author().value_or(QString()),
                            project.description().value_or(QString()), std::move(floors));
}

// The gateway's sort index is kept as it came, gaps included, because `floorToDto` later compares
// it with the floor's place in the list.
domain::Floor BuildingProjectConverter::dtoToFloor(const dto::Floor &floor) const
{
    std::vector<domain::Room> rooms;
    for (const dto::Room &room : sortedBySortIndex(floor.rooms())) {
        rooms.push_back(dtoToRoom(room));
    }
    return domain::Floor(floor.id(), trimmedName(floor.name()),
                         floor.backgroundImage().value_or(QString()),
                         static_cast<int>(floor.sortIndex().value_or(0)), std::move(rooms));
}

domain::Room BuildingProjectConverter::dtoToRoom(const dto::Room &room) const
{
    // An absent geometry is replaced by a default one, whose values then supply height, offset and
    // base area. The corners come from the separate field `roomGeometry`, and both end up in one
    // domain geometry.
    const dto::Geometry geometry = room.geometry().value_or(dto::Geometry());
    std::vector<domain::Point> corners;
    for (const dto::Vector &corner : room.roomGeometry().value_or(QList<dto::Vector>())) {
        corners.push_back(domain::Point{corner.x(), corner.y()});
    }
    core::OrderedSet<domain::DevicePosition> positions;
    for (const dto::DevicePosition &position :
         room.devicePositions().value_or(QList<dto::DevicePosition>())) {
        positions.insert(dtoToDevicePosition(position));
    }
    return domain::Room(
        room.id(), trimmedName(room.name()),
        domain::RoomGeometry(std::move(corners), geometry.height(),
                             domain::Point{geometry.offsetx(), geometry.offsety()},
                             domain::Point{geometry.baseareax(), geometry.baseareay()}),
        static_cast<int>(room.sortIndex().value_or(0)), std::move(positions));
}

domain::DevicePosition
BuildingProjectConverter::dtoToDevicePosition(const dto::DevicePosition &position) const
{
    core::OrderedSet<QString> deviceIds;
    for (const QString &path : position.devices()) {
        // The kind of device in the path is dropped here; `devicePath` finds it again from the
        // repository when the position is written.
        deviceIds.insert(lastSegment(path));
    }
    // `typesId` is an index into the type repository, and `devicePositionToDto` turns the type
    // back into it. Both directions have to see the same numbering, or a position would change its
    // type on a round trip.
    return domain::DevicePosition(
        position.id(), domain::Point{position.positionx(), position.positiony()},
        std::move(deviceIds), position.positionz(),
        m_deviceTypeInfos->getByIndex(static_cast<int>(position.typesId())));
}

// Given an old building, the result covers the project's own fields only: floors are left out even
// where they differ, and `floorToDto` takes an old floor for those.
dto::Project
BuildingProjectConverter::buildingToProject(const domain::Building &building,
                                            const std::optional<domain::Building> &old) const
{
    std::optional<QList<dto::Floor>> floors;
    if (!old && !building.floors().empty()) {
        floors.emplace();
        // Numbered by place in the list, not by the stored index: floors with the indexes 0, 5 and
        // 9 go out as 0, 1 and 2.
        int index = 0;
        for (const domain::Floor &floor : building.floors()) {
            floors->append(floorToDto(index++, floor));
        }
    }
    // The id is set without a comparison, so a patch with no changes still says which project it
    // belongs to.
    return dto::Project({
        .id = building.id(),
        .name = changed(building.name().text(),
                        previous(old, [](const auto &b) { return b.name().text(); })),
        .author =
            changed(building.author(), previous(old, [](const auto &b) { return b.author(); })),
        .description = changed(building.description(),
                               previous(old, [](const auto &b) { return b.description(); })),
        .number =
            changed(building.number(), previous(old, [](const auto &b) { return b.number(); })),
        .floors = std::move(floors),
    });
}

// `index` is the place the floor is to have; the floor's own sort index is not read. With an old
// index of 2 and `index` 1, a floor that only moved gives its id and the sort index 1.
dto::Floor BuildingProjectConverter::floorToDto(int index, const domain::Floor &floor,
                                                const std::optional<domain::Floor> &old) const
{
    std::optional<QList<dto::Room>> rooms;
    // As with the floors of a project: an existing floor's rooms are left to `roomToDto`, and an
    // empty list stays unset.
    if (!old && !floor.rooms().empty()) {
        rooms.emplace();
        int roomIndex = 0;
        for (const domain::Room &room : floor.rooms()) {
            rooms->append(roomToDto(roomIndex++, room));
        }
    }
    return dto::Floor({
        .id = floor.id(),
        .name = changed(floor.name().text(),
                        previous(old, [](const auto &f) { return f.name().text(); })),
        .sortIndex = changed(qint64(index),
                             previous(old, [](const auto &f) { return qint64(f.sortIndex()); })),
        .backgroundImage =
            changed(floor.backgroundImage(),
                    previous(old, [](const auto &f) { return f.backgroundImage(); })),
        .rooms = std::move(rooms),
    });
}

dto::Room BuildingProjectConverter::roomToDto(int index, const domain::Room &room,
                                              const std::optional<domain::Room> &old) const
{
    const domain::RoomGeometry &geometry = room.geometry();
    std::optional<dto::Geometry> wireGeometry;
    // Sent as one block: when the geometries differ, all five numbers go out, not just the changed
    // one.
    if (!old || !(old->geometry() == geometry)) {
        wireGeometry = dto::Geometry({
            .baseareax = geometry.baseArea().x,
            .baseareay = geometry.baseArea().y,
            .height = geometry.height(),
            .offsetx = geometry.offset().x,
            .offsety = geometry.offset().y,
        });
    }
    std::optional<QList<dto::Vector>> corners;
    // The corners are compared on their own, apart from the block above. The list is made before
    // the loop, so an outline without corners goes out as an empty list and not as an unset field.
    if (!old || !geometry.sharesCornersWith(old->geometry())) {
        corners.emplace();
        for (const domain::Point &corner : geometry.corners()) {
            corners->append(dto::Vector::fromPoint(corner));
        }
    }
    // Stays unset until the first new or changed position turns up: with one of three moved, the
    // list holds that one. Only positions the room still has are visited, so the result does not
    // express a removal.
    std::optional<QList<dto::DevicePosition>> positions;
    for (const domain::DevicePosition &position : room.devicePositions()) {
        // Matched by id, not by place in the set. An id the old room does not know gives nothing
        // and is therefore written as new.
        const std::optional<domain::DevicePosition> stored =
            old ? old->getDevicePosition(position.id()) : std::nullopt;
        if (stored && *stored == position) {
            continue;
        }
        if (!positions) {
            positions.emplace();
        }
        positions->append(devicePositionToDto(position));
    }
    return dto::Room({
        .id = room.id(),
        .name = changed(room.name().text(),
                        previous(old, [](const auto &r) { return r.name().text(); })),
        .sortIndex = changed(qint64(index),
                             previous(old, [](const auto &r) { return qint64(r.sortIndex()); })),
        .roomGeometry = std::move(corners),
        .geometry = std::move(wireGeometry),
        .devicePositions = std::move(positions),
    });
}

// Writes every field, with no old state to compare: `roomToDto` has already decided that the
// position as a whole has to go out.
dto::DevicePosition
BuildingProjectConverter::devicePositionToDto(const domain::DevicePosition &position) const
{
    QList<QString> devices;
    for (const QString &deviceId : position.deviceIds()) {
        devices.append(devicePath(deviceId));
    }
    return dto::DevicePosition({
        .id = position.id(),
        .positionx = position.pos().x,
        .positiony = position.pos().y,
        .positionz = position.height(),
        .typesId = m_deviceTypeInfos->getInfoIndex(position.info()),
        .devices = std::move(devices),
    });
}

// Puts back the prefix that `lastSegment` removed on reading. An id the repository does not know,
// like any device that is neither a light nor one of the two sensor kinds, gets the switches path.
// The repository must therefore be filled before a conversion: a light "7" it does not know would
// go out as "rest/devices/controls/switches/7".
QString BuildingProjectConverter::devicePath(const QString &deviceId) const
{
    const std::optional<domain::AnyLogicalDevice> device = m_logicalDevices->getById(deviceId);
    if (device && device->as<domain::Light>()) {
        return QStringLiteral("rest/devices/lights/") + deviceId;
    }
    if (device && (device->as<domain::LightSensor>() || device->as<domain::MotionSensor>())) {
        return QStringLiteral("rest/devices/controls/sensors/") + deviceId;
    }
    return QStringLiteral("rest/devices/controls/switches/") + deviceId;
}

} // namespace orbilume::infrastructure
