/*
 * Writes the weekdays and the time of a schedule event as short localized text. The set of days is
 * first compared with three fixed sets that have a span of their own, and only a set that matches
 * none is listed day by day. Both ways take the names from the same weekday lookup. Nothing is
 * kept between calls: the texts object is passed in each time.
 */
#include "schedule_event_texts.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

using domain::Weekday;
using domain::Weekdays;

namespace {

const Weekdays kEveryDay{Weekday::mon, Weekday::tue, Weekday::wed, Weekday::thu,
                         Weekday::fri, Weekday::sat, Weekday::sun};
const Weekdays kWorkingDays{Weekday::mon, Weekday::tue, Weekday::wed, Weekday::thu, Weekday::fri};
// The span begins on Friday, so Saturday and Sunday alone do not match and are listed as two
// names.
const Weekdays kWeekend{Weekday::fri, Weekday::sat, Weekday::sun};

QString span(Weekday first, Weekday last, const l10n::AppLocalizations &texts)
{
    return weekdayShortName(first, texts) + QStringLiteral(" - ") + weekdayShortName(last, texts);
}

} // namespace

QString weekdayShortName(Weekday day, const l10n::AppLocalizations &texts)
{
    switch (day) {
    case Weekday::mon: return texts.simple_text_constant_monday_short();
    case Weekday::tue: return texts.simple_text_constant_tuesday_short();
    case Weekday::wed: return texts.simple_text_constant_wednesday_short();
    case Weekday::thu: return texts.simple_text_constant_thursday_short();
    case Weekday::fri: return texts.simple_text_constant_friday_short();
    case Weekday::sat: return texts.simple_text_constant_saturday_short();
    case Weekday::sun: return texts.simple_text_constant_sunday_short();
    }
    // Reached only by a value outside the enumerators; the caller then gets an empty string.
    return {};
}

QString weekdaysText(const Weekdays &days, const l10n::AppLocalizations &texts)
{
    if (days == kEveryDay) {
        return span(Weekday::mon, Weekday::sun, texts);
    }
    if (days == kWorkingDays) {
        return span(Weekday::mon, Weekday::fri, texts);
    }
    if (days == kWeekend) {
        return span(Weekday::fri, Weekday::sun, texts);
    }
    // An empty set matches none of the spans and ends up here as an empty string.
    QStringList names;
    for (const Weekday day : days) {
        names.append(weekdayShortName(day, texts));
    }
    return names.join(QStringLiteral(", "));
}

QString eventTimeText(const domain::ScheduleEvent &event, const l10n::AppLocalizations &texts)
{
    // Only the handler for the event's own kind runs, so the minute unit is never added to a fixed
    // time.
    return event.map(
        [&texts](const domain::ScheduleEvent::Astro &astro) {
            // A negative offset brings its own sign.
            const QString sign = astro.offset >= 1 ? QStringLiteral("+") : QString();
            return sign + QString::number(astro.offset) + u' '
                   + texts.simple_text_constant_minute_short();
        },
        [](const domain::ScheduleEvent::AbsoluteTime &absolute) {
            return absolute.time.timeString();
        });
}

} // namespace orbilume::presentation
