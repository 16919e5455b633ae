#pragma once

#include "domain/schedules/schedule_event.h"

#include <QString>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The short name of a weekday ("Mon" ... "Sun").
QString weekdayShortName(domain::Weekday day, const l10n::AppLocalizations &texts);
/// "Mon - Sun", "Mon - Fri" and "Fri - Sun" for those exact sets; any other
/// set as its short names in its own order, joined with ", ".
QString weekdaysText(const domain::Weekdays &days, const l10n::AppLocalizations &texts);
/// A fixed time as "07:30"; a sun event as its offset in minutes ("+30 min",
/// "0 min", "-15 min").
QString eventTimeText(const domain::ScheduleEvent &event, const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
