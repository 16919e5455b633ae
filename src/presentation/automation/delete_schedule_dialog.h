#pragma once

#include "domain/schedules/schedule.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Asks whether to delete `schedules` ("Delete schedule" / "Delete
/// schedules" with their number); on confirm starts `deletion` without
/// waiting for it, then calls `leave`, which closes the sheet or page the
/// question came from. Cancel or a tap outside changes nothing.
QCoro::Task<> showDeleteScheduleDialog(QPointer<QWidget> context,
                                       const l10n::AppLocalizations &texts,
                                       std::vector<domain::Schedule> schedules,
                                       std::function<QCoro::Task<>()> deletion,
                                       std::function<void()> leave);

} // namespace orbilume::presentation
