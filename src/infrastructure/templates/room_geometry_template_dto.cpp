/*
 * Converts a room's outline between the domain geometry and its template form. create copies
 * height, offset, base area and corners; toEntity rebuilds the geometry from all of these except
 * the base area, so that value does not survive a round trip.
 */
#include "room_geometry_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

namespace {

domain::Point pointOf(const dto::Vector &vector)
{
    return domain::Point{vector.x(), vector.y()};
}

} // namespace

ORBILUME_DTO_DEFINE(RoomGeometryTemplateDto)

RoomGeometryTemplateDto RoomGeometryTemplateDto::create(const domain::RoomGeometry &geometry)
{
    QList<dto::Vector> corners;
    // Corners are appended in iteration order, so the outline keeps its vertex sequence; a
    // geometry without corners gives an empty list.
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
    return domain::RoomGeometry(std::move(points), height(), pointOf(offset()), domain::Point{});
}

} // namespace orbilume::infrastructure
