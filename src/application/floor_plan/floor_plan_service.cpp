#include "floor_plan_service.h"

#include <algorithm>

namespace orbilume::application {

namespace {

/// The smallest and largest x and y of points in the structure's
/// coordinates (y upwards); empty without points.
struct Box
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    double height() const { return bottom - top; }

    static Box of(const std::vector<domain::Point> &points)
    {
        if (points.empty()) {
            return {};
        }
        Box box{points.front().x, points.front().y, points.front().x, points.front().y};
        for (const domain::Point &point : points) {
            box.left = std::min(box.left, point.x);
            box.top = std::min(box.top, point.y);
            box.right = std::max(box.right, point.x);
            box.bottom = std::max(box.bottom, point.y);
        }
        return box;
    }
};

/// A structure point relative to a room box, mirrored inside the box's
/// height so that y grows downwards.
domain::Point toRoomPoint(const domain::Point &point, const Box &room)
{
    return {point.x - room.left, room.height() - (point.y - room.top)};
}

} // namespace

FloorPlanService::FloorPlanService()
    : core::ValueStateNotifier<FloorPlanRooms>(FloorPlanRooms())
{}

void FloorPlanService::setRooms(const std::vector<domain::Room> &rooms)
{
    // Corners and positions both use the absolute corners (corner plus the
    // geometry's own offset): the gateway stores a room's corners relative to
    // that offset and its positions in floor coordinates, and migrated or
    // template-applied rooms carry offsets other than (0, 0).
    std::vector<const domain::Room *> kept;
    std::vector<domain::Point> allCorners;
    for (const domain::Room &room : rooms) {
        if (room.hasGeometry()) {
            kept.push_back(&room);
            const std::vector<domain::Point> corners = room.geometry().absoluteCorners();
            allCorners.insert(allCorners.end(), corners.begin(), corners.end());
        }
    }
    const Box plan = Box::of(allCorners);

    FloorPlanRoomMap roomMap;
    FloorPlanPositionMap positions;
    for (const domain::Room *room : kept) {
        const std::vector<domain::Point> absolute = room->geometry().absoluteCorners();
        const Box box = Box::of(absolute);
        FloorPlanRoom planRoom;
        planRoom.id = room->id();
        planRoom.name = room->name().text();
        planRoom.offset = {box.left - plan.left,
                           plan.height() - (box.top - plan.top) - box.height()};
        planRoom.corners.reserve(absolute.size());
        for (const domain::Point &corner : absolute) {
            planRoom.corners.push_back(toRoomPoint(corner, box));
        }
        for (const domain::DevicePosition &position : room->devicePositions()) {
            planRoom.devicePositions.insert(position.id());
            if (position.isVirtual()) {
                continue;
            }
            FloorPlanDevicePosition planPosition;
            planPosition.id = position.id();
            planPosition.plannedType = position.info().type();
            planPosition.position = toRoomPoint(position.pos(), box);
            planPosition.devices = position.deviceIds();
            planPosition.offset = planRoom.offset;
            const QString positionId = planPosition.id;
            positions.set(positionId, std::move(planPosition));
        }
        const QString roomId = planRoom.id;
        roomMap.set(roomId, std::move(planRoom));
    }
    FloorPlanDeviceMap devices = devicesAt(positions);
    FloorPlanGroupMap groups = groupsOf(devices);
    updateState(FloorPlanRooms(std::move(roomMap), std::move(positions), std::move(devices),
                               std::move(groups)));
}

FloorPlanDeviceMap FloorPlanService::devicesAt(const FloorPlanPositionMap &positions) const
{
    Q_UNUSED(positions);
    return {};
}

FloorPlanGroupMap FloorPlanService::groupsOf(const FloorPlanDeviceMap &devices) const
{
    Q_UNUSED(devices);
    return {};
}

} // namespace orbilume::application
