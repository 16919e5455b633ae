#pragma once

#include "floor_plan_rooms.h"

#include "core/value_state_notifier.h"
#include "domain/building_structure/room.h"

namespace orbilume::application {

/// Holds the floor that the floor-plan views show and converts the
/// structure's rooms into plan coordinates. Outside a session it serves the
/// preview of an imported structure: rooms without devices or groups.
class FloorPlanService : public core::ValueStateNotifier<FloorPlanRooms>
{
public:
    FloorPlanService();

    /// Keeps the rooms with at least one corner, converts them in their
    /// order and publishes the floor.
    void setRooms(const std::vector<domain::Room> &rooms);

protected:
    /// The devices found at the positions; none here.
    virtual FloorPlanDeviceMap devicesAt(const FloorPlanPositionMap &positions) const;
    /// The groups of those devices; none here.
    virtual FloorPlanGroupMap groupsOf(const FloorPlanDeviceMap &devices) const;
};

} // namespace orbilume::application
