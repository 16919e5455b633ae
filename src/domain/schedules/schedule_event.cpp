/*
 * Implements what the astronomical and the fixed-time event have in common: weekdays, copying,
 * text and hash. The operations on the event itself go through map, which runs the function for
 * the case held.
 */
#include "schedule_event.h"

#include "domain/value_text.h"

#include <QStringList>

namespace orbilume::domain {

namespace {

QString weekdaysText(const Weekdays &weekdays)
{
    QStringList days;
    for (Weekday day : weekdays) {
        days.append(toString(day));
    }
    return QLatin1Char('{') + days.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

QString ScheduleEvent::Astro::toString() const
{
    return detail::TextForm(QStringLiteral("ScheduleEvent.astro"))
        .field("type", type)
        .field("maxTime", maxTime)
        .field("minTime", minTime)
        .field("offset", offset)
        .field("weekdays", weekdaysText(weekdays))
        .text();
}

QString ScheduleEvent::AbsoluteTime::toString() const
{
    return detail::TextForm(QStringLiteral("ScheduleEvent.absoluteTime"))
        .field("time", time)
        .field("weekdays", weekdaysText(weekdays))
        .text();
}

const Weekdays &ScheduleEvent::weekdays() const
{
    // The reference return types are needed: without them the functions would return copies, and
    // the caller would receive a reference to a destroyed temporary.
    return map([](const Astro &astro) -> const Weekdays & { return astro.weekdays; },
               [](const AbsoluteTime &absolute) -> const Weekdays & { return absolute.weekdays; });
}

ScheduleEvent ScheduleEvent::copyWithWeekdays(Weekdays weekdays) const
{
    // Both functions take their case by value, so the new weekdays go into a copy and this event
    // stays as it is. They name ScheduleEvent as result because map can have only one return type.
    // Only one of them runs, so the weekdays are moved from once.
    return map(
        [&weekdays](Astro astro) -> ScheduleEvent {
            astro.weekdays = std::move(weekdays);
            return astro;
        },
        [&weekdays](AbsoluteTime absolute) -> ScheduleEvent {
            absolute.weekdays = std::move(weekdays);
            return absolute;
        });
}

QString ScheduleEvent::toString() const
{
    return map([](const Astro &astro) { return astro.toString(); },
               [](const AbsoluteTime &absolute) { return absolute.toString(); });
}

size_t qHash(const ScheduleEvent &event, size_t seed)
{
    // The weekdays are left out: equal sets in another order must hash alike.
    return event.map(
        [seed](const ScheduleEvent::Astro &astro) {
            return detail::hashFields(seed, astro.type, astro.maxTime, astro.minTime, astro.offset);
        },
        [seed](const ScheduleEvent::AbsoluteTime &absolute) {
            // Flipping the lowest bit of the seed (0 becomes 1, 5 becomes 4) gives the two cases
            // different starting values.
            return detail::hashFields(seed ^ 1U, absolute.time);
        });
}

} // namespace orbilume::domain
