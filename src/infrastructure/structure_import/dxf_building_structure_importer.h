#pragma once

#include "domain/structure_import/file_import_task_scanner.h"

#include <memory>

namespace orbilume::core {
class UuidService;
}

namespace orbilume::infrastructure {

/// Finds DXF floor plans among picked paths (files, folders searched to any
/// depth, zip and uncompressed tar archives) and makes one import task per
/// drawing. The search and every run of a task happen in background
/// workers; a run converts the drawing to rooms in metres with fresh ids.
class DxfBuildingStructureImporter : public domain::FileImportTaskScanner
{
public:
    /// The sizes up to which an archive and an entry of it are read into memory.
    static constexpr qint64 kMaxArchiveSize = qint64(1) << 30;
    static constexpr qint64 kMaxEntrySize = qint64(1) << 30;

    explicit DxfBuildingStructureImporter(std::shared_ptr<const core::UuidService> uuids);

    /// Throws `DxfImportError` when a folder cannot be listed or an archive
    /// cannot be read; paths that do not exist are skipped.
    QCoro::Task<Tasks> identifyImportTasksFromPaths(QStringList paths) override;

private:
    std::shared_ptr<const core::UuidService> m_uuids;
};

} // namespace orbilume::infrastructure
