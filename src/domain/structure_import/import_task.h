#pragma once

#include "import_result.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

namespace orbilume::domain {

/// One file that a structure import can read: a display name and the work
/// that yields its result. Nothing happens until `run` is called; each run
/// parses afresh, so ids differ between runs.
class ImportTask
{
public:
    /// Once set, the run stops reading soon and fails instead of yielding a
    /// result, so a cancelled import frees its worker thread.
    using CancelFlag = std::shared_ptr<const std::atomic<bool>>;
    using Operation = std::function<QCoro::Task<ImportResult>(CancelFlag)>;

    ImportTask(QString name, Operation operation);

    const QString &name() const { return m_name; }
    QCoro::Task<ImportResult> run(CancelFlag cancelled = {}) const;

private:
    QString m_name;
    Operation m_operation;
};

} // namespace orbilume::domain
