#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "domain/building_structure/building.h"

#include <vector>

namespace orbilume::application {

/// The three kinds of entity the structure overview names and edits.
enum class StructureEntityType
{
    building,
    floor,
    room,
};

/// The buildings of the site sorted by name, the groups acting in each room,
/// and whether a create operation still waits for its result.
struct BuildingStructureOverviewState
{
    std::vector<domain::Building> buildings;
    core::OrderedMap<QString, core::OrderedSet<QString>> roomGroupMap;
    bool addingNewEntity = false;

    bool operator==(const BuildingStructureOverviewState &) const = default;
};

} // namespace orbilume::application
