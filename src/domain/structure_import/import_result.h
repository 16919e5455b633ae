#pragma once

#include "left_out_room.h"
#include "project_meta_data.h"

#include "domain/building_structure/room.h"

#include <vector>

namespace orbilume::domain {

/// The outcome of parsing one structure import file: where it came from, its
/// metadata and its rooms (lengths in metres, fresh ids), the rooms it holds
/// that give none, and how many elements lie on its room layers.
struct ImportResult
{
    QString source;
    ProjectMetaData metadata;
    std::vector<Room> rooms;
    std::vector<LeftOutRoom> leftOutRooms;
    size_t roomLayerElements = 0;

    bool operator==(const ImportResult &) const = default;
};

} // namespace orbilume::domain
