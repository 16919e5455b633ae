#pragma once

#include "import_result.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

namespace orbilume::domain {

/// How far a running import has read its file.
struct ImportProgress
{
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;

    bool operator==(const ImportProgress &) const = default;
};

/// One file that a structure import can read: a display name and the work
/// that yields its result. Nothing happens until `run` is called; each run
/// parses afresh, so ids differ between runs.
class ImportTask
{
public:
    /// Called on the thread that runs the task, never after the run ended.
    using ProgressCallback = std::function<void(ImportProgress)>;
    /// Once set, the run stops reading soon and fails instead of yielding a
    /// result, so a cancelled import frees its worker thread.
    using CancelFlag = std::shared_ptr<const std::atomic<bool>>;
    using Operation = std::function<QCoro::Task<ImportResult>(ProgressCallback, CancelFlag)>;

    ImportTask(QString name, Operation operation);

    const QString &name() const { return m_name; }
    QCoro::Task<ImportResult> run(ProgressCallback onProgress = {},
                                  CancelFlag cancelled = {}) const;

private:
    QString m_name;
    Operation m_operation;
};

} // namespace orbilume::domain
