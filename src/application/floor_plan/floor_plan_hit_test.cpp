#include "floor_plan_hit_test.h"

#include "domain/building_structure/point_in_polygon.h"

#include <QLineF>
#include <QRectF>

#include <cmath>

namespace orbilume::application {

namespace {

/// Within this of the best distance two positions count as a tie, and a
/// position with devices wins it.
constexpr double kNearTie = 0.05;

const FloorPlanDevicePosition *closestPosition(const FloorPlanRendererState &state, QPointF point,
                                               double radius)
{
    const FloorPlanDevicePosition *best = nullptr;
    double bestDistance = radius;
    for (const auto &[id, position] : *state.devicePositions) {
        if (!position.isSelectable) {
            continue;
        }
        const domain::Point centre = position.centre();
        const double d = QLineF(point, QPointF(centre.x, centre.y)).length();
        if (std::abs(d - bestDistance) >= kNearTie) {
            if (d <= bestDistance) {
                best = &position;
                bestDistance = d;
            }
        } else if (best != nullptr && !position.devices.isEmpty()) {
            best = &position;
            bestDistance = d;
        }
    }
    return best;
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
