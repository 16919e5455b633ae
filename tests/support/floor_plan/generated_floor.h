#pragma once

#include "application/floor_plan/floor_plan_rooms.h"

namespace orbilume::test {

/// The size of a generated floor.
struct GeneratedFloorSize
{
    int rooms = 40;
    int positions = 160;
    /// At most this many groups per light.
    int groupsPerLight = 2;
};

/// A floor of rooms in a grid of corridors and offices of varied sizes,
/// lights in a grid in each room, in groups of several colours (some on,
/// some off), plus sensors, pushbuttons, empty positions and a few faulty
/// devices. The same size always gives the same floor.
application::FloorPlanRooms generatedFloor(GeneratedFloorSize size);

} // namespace orbilume::test
