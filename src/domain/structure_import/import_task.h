#pragma once

#include "import_result.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

#include <functional>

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
    using Operation = std::function<QCoro::Task<ImportResult>(ProgressCallback)>;

    ImportTask(QString name, Operation operation);

    const QString &name() const { return m_name; }
    QCoro::Task<ImportResult> run(ProgressCallback onProgress = {}) const;

private:
    QString m_name;
    Operation m_operation;
};

} // namespace orbilume::domain
