/*
 * Keeps a name and an operation, and calls that operation anew on each `run`, handing over the
 * cancel flag.
 */
#include "import_task.h"

namespace orbilume::domain {

ImportTask::ImportTask(QString name, Operation operation)
    : m_name(std::move(name))
    , m_operation(std::move(operation))
{}

QCoro::Task<ImportResult> ImportTask::run(CancelFlag cancelled) const
{
    return m_operation(std::move(cancelled));
}

} // namespace orbilume::domain
