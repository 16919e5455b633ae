/*
 * Converts a whole building to and from its template form, level by level: building, floors,
 * rooms, then geometry and device positions. On export each create calls the create of the level
 * below; on import each toEntity builds its children first and moves them into the new parent. No
 * level stores an id, so the imported building, floors, rooms and positions start with empty ones.
 * Floor names are the only ones validated on the way in.
 */
#include "structure_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

namespace {

domain::Point pointOf(const dto::Vector &vector)
{
    return domain::Point{vector.x(), vector.y()};
}

// Maps a container of entities to a list of templates in iteration order. Template has to be named
// by the caller, as it cannot be deduced from the argument; an empty container gives an empty
// list.
template<typename Template, typename Entities>
QList<Template> created(const Entities &entities)
{
    QList<Template> templates;
    for (const auto &entity : entities) {
        templates.append(Template::create(entity));
    }
    return templates;
}

} // namespace

namespace detail {

// Reads the number by hand so that a missing key and an explicit null share one fallback, while a
// number outside 0 to 2 is an error: 3 throws, 2 is accepted.
domain::DeviceType TemplateDeviceTypeConverter::decode(const dto::Json *value, std::string_view key)
{
    if (value == nullptr || value->is_null()) {
        return domain::DeviceType::light;
    }
    // The number is read with 64 bits and checked before the cast. Narrowed to 32 bits first,
    // 4294967296 would become 0 and pass as a device type.
    const qint64 number = dto::detail::Codec<qint64>::decode(*value, key);
    if (number < 0 || number > 2) {
        throw dto::JsonArgumentError(QStringLiteral("\"%1\": %2 is no device type")
                                         .arg(dto::detail::keyText(key))
                                         .arg(number)
                                         .toStdString());
    }
    return domain::DeviceType(number);
}

// The optional returned is never empty, so a light is encoded as its number too and does not rely
// on the fallback in decode.
std::optional<dto::Json> TemplateDeviceTypeConverter::encode(domain::DeviceType type)
{
    return dto::Json(int(type));
}

} // namespace detail

ORBILUME_DTO_DEFINE(DevicePositionTemplateDto)
ORBILUME_DTO_DEFINE(RoomGeometryTemplateDto)
ORBILUME_DTO_DEFINE(RoomTemplateDto)
ORBILUME_DTO_DEFINE(FloorTemplateDto)
ORBILUME_DTO_DEFINE(StructureTemplateDto)

DevicePositionTemplateDto DevicePositionTemplateDto::create(const domain::DevicePosition &position)
{
    // Of the device info only the type is kept; toEntity can therefore rebuild no more than a
    // generic info for that type.
    return DevicePositionTemplateDto({.pos = dto::Vector::fromPoint(position.pos()),
                                      .height = position.height(),
                                      .type = position.info().type()});
}

domain::DevicePosition DevicePositionTemplateDto::toEntity() const
{
    return domain::DevicePosition(QString(), pointOf(pos()), {}, height(),
                                  domain::DeviceTypeInfo::generic(type()));
}

RoomGeometryTemplateDto RoomGeometryTemplateDto::create(const domain::RoomGeometry &geometry)
{
    QList<dto::Vector> corners;
    for (const domain::Point &corner : geometry.corners()) {
        corners.append(dto::Vector::fromPoint(corner));
    }
    return RoomGeometryTemplateDto({.height = geometry.height(),
                                    .offset = dto::Vector::fromPoint(geometry.offset()),
                                    .baseArea = dto::Vector::fromPoint(geometry.baseArea()),
                                    .corners = corners});
}

domain::RoomGeometry RoomGeometryTemplateDto::toEntity() const
{
    std::vector<domain::Point> points;
    for (const dto::Vector &corner : corners()) {
        points.push_back(pointOf(corner));
    }
    // A base area of (4, 3) is written by create but comes back as (0, 0), since the last argument
    // ignores the stored field.
    return domain::RoomGeometry(std::move(points), height(), pointOf(offset()), domain::Point{});
}

RoomTemplateDto RoomTemplateDto::create(const domain::Room &room)
{
    return RoomTemplateDto(
        {.name = room.name().text(),
         .sortIndex = room.sortIndex(),
         .geometry = RoomGeometryTemplateDto::create(room.geometry()),
         .devicePositions = created<DevicePositionTemplateDto>(room.devicePositions())});
}

domain::Room RoomTemplateDto::toEntity() const
{
    core::OrderedSet<domain::DevicePosition> positions;
    for (const DevicePositionTemplateDto &position : devicePositions()) {
        positions.insert(position.toEntity());
    }
    return domain::Room(QString(), domain::Name::withoutValidation(name()), geometry().toEntity(),
                        sortIndex(), std::move(positions));
}

FloorTemplateDto FloorTemplateDto::create(const domain::Floor &floor)
{
    return FloorTemplateDto({.name = floor.name().text(),
                             .sortIndex = floor.sortIndex(),
                             .backgroundImage = floor.backgroundImage(),
                             .rooms = created<RoomTemplateDto>(floor.rooms())});
}

domain::Floor FloorTemplateDto::toEntity() const
{
    std::vector<domain::Room> entities;
    for (const RoomTemplateDto &room : rooms()) {
        entities.push_back(room.toEntity());
    }
    // An invalid name throws here, and nothing in this file catches it, so a single bad floor name
    // makes the conversion of the whole building fail.
    return domain::Floor(QString(), domain::Name::withValidation(name()), backgroundImage(),
                         sortIndex(), std::move(entities));
}

StructureTemplateDto StructureTemplateDto::create(const domain::Building &building)
{
    return StructureTemplateDto({.buildingProjectNumber = building.number(),
                                 .name = building.name().text(),
                                 .author = building.author(),
                                 .description = building.description(),
                                 .floors = created<FloorTemplateDto>(building.floors())});
}

domain::Building StructureTemplateDto::toEntity() const
{
    std::vector<domain::Floor> entities;
    for (const FloorTemplateDto &floor : floors()) {
        entities.push_back(floor.toEntity());
    }
    // Unlike a floor's name, the building's is not validated, so an empty one does not stop the
    // import.
    return domain::Building(QString(), buildingProjectNumber(),
                            domain::Name::withoutValidation(name()), author(), description(),
                            std::move(entities));
}

} // namespace orbilume::infrastructure
