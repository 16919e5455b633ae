#pragma once

#include "core/ordered_set.h"
#include "domain/building_structure/building.h"
#include "domain/structure_import/file_import_task_scanner.h"

#include <memory>

namespace orbilume::application {

/// What the importer found wrong with a drawing it could read.
enum class ImportWarning
{
    noRoomsFound,
};

/// Where a drawing import stands. `reading` carries how far the drawing has
/// been read, so that the screen shows progress.
struct BuildingStructureFileImportState
{
    enum class Kind
    {
        initial,
        loading,
        choice,
        reading,
        success,
        noFilesFound,
        fileNotReadable,
        generalError,
    };

    Kind kind = Kind::initial;
    /// `choice`: the drawings found, and the import target passed on.
    domain::FileImportTaskScanner::Tasks tasks;
    QString parentId;
    /// `success`: the drawing, what the import would make of it, and
    /// warnings. Both are shared, so that a state (a copy on each delivery)
    /// does not copy the thousands of rooms a plan may hold.
    std::shared_ptr<const domain::ImportResult> result;
    std::shared_ptr<const domain::Building> building;
    core::OrderedSet<ImportWarning> warnings;

    bool operator==(const BuildingStructureFileImportState &other) const;
};

} // namespace orbilume::application
