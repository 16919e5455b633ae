#pragma once

#include "import_task.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace orbilume::domain {

/// Finds the structure import files among paths a user picked.
class FileImportTaskScanner
{
public:
    /// The tasks in the order found; each object is its own task, so a file
    /// given twice gives two tasks.
    using Tasks = std::vector<std::shared_ptr<const ImportTask>>;

    virtual ~FileImportTaskScanner() = default;
    virtual QCoro::Task<Tasks> identifyImportTasksFromPaths(QStringList paths) = 0;
};

} // namespace orbilume::domain
