#pragma once

#include "core/ordered_set.h"
#include "domain/building_structure/room.h"
#include "domain/scenes/light_scene.h"

#include <QString>

namespace orbilume::application {

/// The part of the building the session's pages are narrowed to: the
/// selected floor or room, its rooms, and the groups, scenes and devices
/// that belong to them, plus the choice between floor plan and list.
struct StructureFilterState
{
    bool filterActive = false;
    QString selectedStructureId;
    core::OrderedSet<domain::Room> rooms;
    core::OrderedSet<QString> filteredGroups;
    core::OrderedSet<domain::LightScene> filteredScenes;
    core::OrderedSet<QString> filteredDeviceIds;
    bool isFloorPlanVisible = false;
    bool structureHasGeometry = true;
    /// The first floor-plan selection after login is still due.
    bool isShowingInitialFloorPlanAfterConnect = true;

    bool hasNoRooms() const { return rooms.isEmpty(); }
    bool canDrawFloorPlan() const { return isFloorPlanVisible && !selectedStructureId.isEmpty(); }

    bool operator==(const StructureFilterState &) const = default;
};

} // namespace orbilume::application
