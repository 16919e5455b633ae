#pragma once

#include "project_meta_data.h"

#include "domain/building_structure/room.h"

#include <vector>

namespace orbilume::domain {

/// The outcome of parsing one structure import file: where it came from, its
/// metadata and its rooms (lengths in metres, fresh ids).
struct ImportResult
{
    QString source;
    ProjectMetaData metadata;
    std::vector<Room> rooms;

    bool operator==(const ImportResult &) const = default;
};

} // namespace orbilume::domain
