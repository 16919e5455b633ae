#pragma once

// The building structures of a template file: buildings with floors, rooms,
// room polygons and planned device positions, but no devices.

#include "infrastructure/rest_api/dto/structure_dto.h"
#include "template_enums.h"

#include "domain/building_structure/building.h"

namespace orbilume::infrastructure {

namespace detail {
/// The device type as its number 0, 1 or 2; absent or null is a light.
struct TemplateDeviceTypeConverter
{
    static domain::DeviceType decode(const dto::Json *value, std::string_view key);
    static std::optional<dto::Json> encode(domain::DeviceType type);
};
} // namespace detail

/// A planned position: where, how high and for which kind of device.
class DevicePositionTemplateDto
{
#define ORBILUME_DEVICE_POSITION_TEMPLATE_FIELDS(X)                                                \
    X(dto::Vector, pos, "pos", Default)                                                            \
    X(double, height, "height", Default, 0.0)                                                      \
    X(domain::DeviceType, type, "type", Custom, detail::TemplateDeviceTypeConverter)
    ORBILUME_DTO(DevicePositionTemplateDto, "DevicePositionTemplateDto",
                 ORBILUME_DEVICE_POSITION_TEMPLATE_FIELDS)
#undef ORBILUME_DEVICE_POSITION_TEMPLATE_FIELDS

    static DevicePositionTemplateDto create(const domain::DevicePosition &position);
    /// A new position without id and devices, for a generic device of the type.
    domain::DevicePosition toEntity() const;
};

class RoomGeometryTemplateDto
{
#define ORBILUME_ROOM_GEOMETRY_TEMPLATE_FIELDS(X)                                                  \
    X(double, height, "height", Default, 0.0)                                                      \
    X(dto::Vector, offset, "offset", Default)                                                      \
    X(dto::Vector, baseArea, "baseArea", Default)                                                  \
    X(QList<dto::Vector>, corners, "corners", Default)
    ORBILUME_DTO(RoomGeometryTemplateDto, "RoomGeometryTemplateDto",
                 ORBILUME_ROOM_GEOMETRY_TEMPLATE_FIELDS)
#undef ORBILUME_ROOM_GEOMETRY_TEMPLATE_FIELDS

    static RoomGeometryTemplateDto create(const domain::RoomGeometry &geometry);
    /// The base area is not taken over: it is (0, 0).
    domain::RoomGeometry toEntity() const;
};

class RoomTemplateDto
{
#define ORBILUME_ROOM_TEMPLATE_FIELDS(X)                                                           \
    X(QString, name, "name", Default)                                                              \
    X(int, sortIndex, "sortIndex", Default, 0)                                                     \
    X(RoomGeometryTemplateDto, geometry, "geometry", Default)                                      \
    X(QList<DevicePositionTemplateDto>, devicePositions, "devicePositions", Default)
    ORBILUME_DTO(RoomTemplateDto, "RoomTemplateDto", ORBILUME_ROOM_TEMPLATE_FIELDS)
#undef ORBILUME_ROOM_TEMPLATE_FIELDS

    static RoomTemplateDto create(const domain::Room &room);
    /// A new room; its name is not validated.
    domain::Room toEntity() const;
};

class FloorTemplateDto
{
#define ORBILUME_FLOOR_TEMPLATE_FIELDS(X)                                                          \
    X(QString, name, "name", Default)                                                              \
    X(int, sortIndex, "sortIndex", Default, 0)                                                     \
    X(QString, backgroundImage, "backgroundImage", Default)                                        \
    X(QList<RoomTemplateDto>, rooms, "rooms", Default)
    ORBILUME_DTO(FloorTemplateDto, "FloorTemplateDto", ORBILUME_FLOOR_TEMPLATE_FIELDS)
#undef ORBILUME_FLOOR_TEMPLATE_FIELDS

    static FloorTemplateDto create(const domain::Floor &floor);
    /// A new floor. Throws `DomainErrorException(nameValidation)` for a name
    /// that is empty or too long.
    domain::Floor toEntity() const;
};

/// One building.
class StructureTemplateDto
{
#define ORBILUME_STRUCTURE_TEMPLATE_FIELDS(X)                                                      \
    X(QString, buildingProjectNumber, "buildingProjectNumber", Default)                            \
    X(QString, name, "name", Default)                                                              \
    X(QString, author, "author", Default)                                                          \
    X(QString, description, "description", Default)                                                \
    X(QList<FloorTemplateDto>, floors, "floors", Default)
    ORBILUME_DTO(StructureTemplateDto, "StructureTemplateDto", ORBILUME_STRUCTURE_TEMPLATE_FIELDS)
#undef ORBILUME_STRUCTURE_TEMPLATE_FIELDS

    static StructureTemplateDto create(const domain::Building &building);
    /// A new building (empty id) whose name is the template's, trimmed and
    /// not validated.
    domain::Building toEntity() const;
};

} // namespace orbilume::infrastructure
