#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::core {

/// Lets work run on without anyone waiting for it: the task is awaited in the
/// background, and an exception it ends with is caught and logged instead of
/// being lost. `what` names the work in the log.
void detach(QCoro::Task<> task, QString what = {});

} // namespace orbilume::core
