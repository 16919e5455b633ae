#include "floor_plan_hit_test.h"

#include "domain/building_structure/point_in_polygon.h"

#include <QLineF>
#include <QRectF>

#include <cmath>
#include <limits>
#include <vector>

namespace orbilume::application {

namespace {

/// Within this of the best distance two positions count as a tie, and a
/// position with devices wins it.
constexpr double kNearTie = 0.05;

struct Closest
{
    const FloorPlanDevicePosition *position = nullptr;
    /// A chain of near ties took the best distance beyond the radius, where
    /// positions outside the candidates may take part.
    bool leftRadius = false;
};

Closest closestAmong(const std::vector<const FloorPlanDevicePosition *> &candidates, QPointF point,
                     double radius)
{
    Closest closest;
    double bestDistance = radius;
    for (const FloorPlanDevicePosition *position : candidates) {
        const domain::Point centre = position->centre();
        const double d = QLineF(point, QPointF(centre.x, centre.y)).length();
        if (std::abs(d - bestDistance) >= kNearTie) {
            if (d <= bestDistance) {
                closest.position = position;
                bestDistance = d;
            }
        } else if (closest.position != nullptr && !position->devices.isEmpty()) {
            closest.position = position;
            bestDistance = d;
            closest.leftRadius = closest.leftRadius || d > radius;
        }
    }
    return closest;
}

const FloorPlanDevicePosition *closestPosition(const FloorPlanRendererState &state, QPointF point,
                                               double radius)
{
    // While the best distance stays within the radius, a position further
    // than the radius and a near tie cannot become best.
    const Closest near =
        closestAmong(state.selectablePositionsNear(point, radius + kNearTie), point, radius);
    if (!near.leftRadius) {
        return near.position;
    }
    return closestAmong(
               state.selectablePositionsNear(point, std::numeric_limits<double>::infinity()), point,
               radius)
        .position;
}

const FloorPlanRoom *smallestRoomAt(const FloorPlanRendererState &state, QPointF point)
{
    const FloorPlanRoom *found = nullptr;
    for (const auto &[id, room] : *state.rooms) {
        // Most rooms are ruled out by their box, before any polygon is built.
        const QRectF box = room.cornerBox().translated(room.offset.x, room.offset.y);
        if (point.x() < box.left() || point.x() > box.right() || point.y() < box.top()
            || point.y() > box.bottom()) {
            continue;
        }
        // The importer's rule, so that a point on an outline belongs to the
        // same room here as when the drawing was read.
        if (!domain::isPointInPolygon({point.x(), point.y()}, room.absoluteCorners())) {
            continue;
        }
        if (found == nullptr || room.polygonArea() <= found->polygonArea()) {
            found = &room;
        }
    }
    return found;
}

} // namespace

std::optional<FloorPlanRenderEvent> floorPlanHitTest(const FloorPlanRendererState &state,
                                                     QPointF planPoint, bool isLongPress)
{
    FloorPlanRenderEvent event;
    event.isLongPress = isLongPress;
    event.gesture = FloorPlanGesture::tap;
    if (const FloorPlanDevicePosition *position =
            closestPosition(state, planPoint, isLongPress ? 0.5 : 1.0)) {
        event.structureType = domain::StructureType::devicePosition;
        event.ids = {position->id};
        event.origin = planPoint;
        return event;
    }
    if (const FloorPlanRoom *room = smallestRoomAt(state, planPoint)) {
        event.structureType = domain::StructureType::room;
        event.ids = {room->id};
        event.origin = planPoint - QPointF(room->offset.x, room->offset.y);
        return event;
    }
    return std::nullopt;
}

} // namespace orbilume::application
