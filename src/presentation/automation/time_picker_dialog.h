#pragma once

#include "domain/time_of_day.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Asks for a time of day (dialog "TimePickerDialog" with the hour field
/// "TimePickerHour" and the minute field "TimePickerMinute"), starting at
/// `initial`; none when cancelled or dismissed.
QCoro::Task<std::optional<domain::Time>> showTimePicker(QPointer<QWidget> context,
                                                        const l10n::AppLocalizations &texts,
                                                        QString title, domain::Time initial);

} // namespace orbilume::presentation
