#pragma once

// The gateway's building structures ("rest/devices/structures"): projects
// with floors, rooms and device positions. Project, floor and room ids are
// assigned by the gateway and never written; device-position ids are made
// by this system and always written.

#include "light_dto.h"

#include "domain/building_structure/point.h"

namespace orbilume::infrastructure::dto {

/// One outline corner of a room, relative to the room's geometry offset.
class Vector
{
#define ORBILUME_VECTOR_FIELDS(X)                                                                  \
    X(double, x, "x", Default, 0.0)                                                                \
    X(double, y, "y", Default, 0.0)
    ORBILUME_DTO(Vector, "Vector", ORBILUME_VECTOR_FIELDS)
#undef ORBILUME_VECTOR_FIELDS

    static Vector fromPoint(const domain::Point &point);
};

/// A room's height and the placement of its outline.
class Geometry
{
#define ORBILUME_GEOMETRY_FIELDS(X)                                                                \
    X(double, baseareax, "baseareax", Default, 0.0)                                                \
    X(double, baseareay, "baseareay", Default, 0.0)                                                \
    X(double, height, "height", Default, 0.0)                                                      \
    X(double, offsetx, "offsetx", Default, 0.0)                                                    \
    X(double, offsety, "offsety", Default, 0.0)
    ORBILUME_DTO(Geometry, "Geometry", ORBILUME_GEOMETRY_FIELDS)
#undef ORBILUME_GEOMETRY_FIELDS
};

/// A place in a room that holds devices; "devices" are the devices' REST
/// paths, "typesId" an index of the device-type table.
class DevicePosition
{
#define ORBILUME_DEVICE_POSITION_FIELDS(X)                                                         \
    X(QString, id, "id", Required)                                                                 \
    X(double, positionx, "positionx", Required)                                                    \
    X(double, positiony, "positiony", Required)                                                    \
    X(double, positionz, "positionz", Required)                                                    \
    X(double, rotationx, "rotationx", Default, 0.0)                                                \
    X(double, rotationy, "rotationy", Default, 0.0)                                                \
    X(double, rotationz, "rotationz", Default, 0.0)                                                \
    X(qint64, typesId, "typesId", Default, 0)                                                      \
    X(QList<QString>, devices, "devices", Default)
    ORBILUME_DTO(DevicePosition, "DevicePosition", ORBILUME_DEVICE_POSITION_FIELDS)
#undef ORBILUME_DEVICE_POSITION_FIELDS
};

class Room
{
#define ORBILUME_ROOM_FIELDS(X)                                                                    \
    X(QString, id, "id", NotWritten)                                                               \
    X(std::optional<QString>, name, "name", Optional)                                              \
    X(std::optional<qint64>, sortIndex, "sortIndex", Optional)                                     \
    X(std::optional<QList<Vector>>, roomGeometry, "roomGeometry", Optional)                        \
    X(std::optional<Geometry>, geometry, "geometry", Optional)                                     \
    X(std::optional<QList<DevicePosition>>, devicePositions, "devicePositions", Optional)          \
    X(qint64, actionCount, "actionCount", NotWritten, 0)                                           \
    X(QString, parentId, "parentId", NotWritten)                                                   \
    X(QString, structureUrl, "structureUrl", NotWritten)                                           \
    X(QList<QString>, tags, "tags", NotWritten)
    ORBILUME_DTO(Room, "Room", ORBILUME_ROOM_FIELDS)
#undef ORBILUME_ROOM_FIELDS

    /// This sortIndex minus the other's, an absent one counting as 0.
    qint64 compareTo(const Room &other) const;
};

class Floor
{
#define ORBILUME_FLOOR_FIELDS(X)                                                                   \
    X(QString, id, "id", NotWritten)                                                               \
    X(std::optional<QString>, name, "name", Optional)                                              \
    X(std::optional<qint64>, sortIndex, "sortIndex", Optional)                                     \
    X(std::optional<QString>, backgroundImage, "backgroundImage", Optional)                        \
    X(std::optional<QList<Room>>, rooms, "rooms", Optional)                                        \
    X(qint64, actionCount, "actionCount", NotWritten, 0)                                           \
    X(QString, parentId, "parentId", NotWritten)                                                   \
    X(QString, structureUrl, "structureUrl", NotWritten)                                           \
    X(QList<QString>, tags, "tags", NotWritten)
    ORBILUME_DTO(Floor, "Floor", ORBILUME_FLOOR_FIELDS)
#undef ORBILUME_FLOOR_FIELDS
    ORBILUME_DTO_COPY_WITH(Floor)

    /// This sortIndex minus the other's, an absent one counting as 0.
    qint64 compareTo(const Floor &other) const;

    /// The same floor without its room list, as a floor update is written.
    Floor withoutRooms() const;
};

/// One building.
class Project
{
#define ORBILUME_PROJECT_FIELDS(X)                                                                 \
    X(QString, id, "id", NotWritten)                                                               \
    X(std::optional<QString>, name, "name", Optional)                                              \
    X(std::optional<QString>, author, "author", Optional)                                          \
    X(std::optional<QString>, description, "description", Optional)                                \
    X(std::optional<QString>, number, "number", Optional)                                          \
    X(std::optional<QList<Floor>>, floors, "floors", Optional)                                     \
    X(QString, structureUrl, "structureUrl", NotWritten)                                           \
    X(qint64, actionCount, "actionCount", NotWritten, 0)
    ORBILUME_DTO(Project, "Project", ORBILUME_PROJECT_FIELDS)
#undef ORBILUME_PROJECT_FIELDS
    ORBILUME_DTO_COPY_WITH(Project)

    /// The same project without its floors, as a project update is written.
    Project withoutFloors() const;
};

/// The answer of "rest/devices/structures".
class ProjectList
{
#define ORBILUME_PROJECT_LIST_FIELDS(X)                                                            \
    X(QList<Project>, projects, "projects", Required)                                              \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(ProjectList, "ProjectList", ORBILUME_PROJECT_LIST_FIELDS)
#undef ORBILUME_PROJECT_LIST_FIELDS
};

} // namespace orbilume::infrastructure::dto
