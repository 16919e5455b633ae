/*
 * Converts between the gateway's scene sequencer and the domain schedule. Reading pairs each event
 * with the scene-sequence entry of its position, turns the event into a time of day or a sun
 * event, and joins what differs only in the weekday. Writing goes the other way: it spreads each
 * entry over its weekdays, sorts the resulting events together with their scene paths, and splits
 * them into two parallel lists. The functions keep no state, so each result depends on the
 * argument alone.
 */
#include "schedule_conversion.h"

#include "infrastructure/rest_api/rest_api/resource_paths.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using domain::ScheduleEntry;
using domain::ScheduleEvent;
using domain::Weekday;
using domain::Weekdays;

// Stands for the gateway's "*". An event read that way is written back as seven events, one for
// each day.
Weekdays allWeekdays()
{
    return {Weekday::mon, Weekday::tue, Weekday::wed, Weekday::thu,
            Weekday::fri, Weekday::sat, Weekday::sun};
}

/// "*" or no day: every day; a day number: that day; anything else: none.
Weekdays weekdaysOf(const dto::Event &event)
{
    const auto &day = event.dayOfWeek();
    if (!day || day->value() == u"*"_s) {
        return allWeekdays();
    }
    bool ok = false;
    const int number = day->value().toInt(&ok);
    // Text that is no number and a number without a weekday both end as an empty set. Such an
    // event still becomes an entry, but one without days.
    const auto weekday = ok ? domain::weekdayFromIndex(number) : std::nullopt;
    return weekday ? Weekdays{*weekday} : Weekdays{};
}

/// A value that is no whole number counts as 0.
int intOf(const dto::EventValueAbsolute &value)
{
    return value.value().toInt();
}

domain::Time timeOf(const dto::EventTime &time)
{
    return {int(time.hour()), int(time.minute())};
}

/// The domain form of one gateway event; nothing for an event that is neither
/// a time of day nor a sun event.
std::optional<ScheduleEvent> eventOf(const dto::Event &event)
{
    // The sun fields win: an event that has hour and minute besides a sunrise or sunset is read as
    // a sun event.
    const bool sunEvent = event.sunRise() || event.sunSet();
    if (event.minute() && event.hour() && !sunEvent) {
        return ScheduleEvent(ScheduleEvent::AbsoluteTime{
            .time = {intOf(*event.hour()), intOf(*event.minute())}, .weekdays = weekdaysOf(event)});
    }
    if (!sunEvent) {
        return std::nullopt;
    }
    // Past the checks above at least one of the two is set, so the dereference is valid. Sunrise
    // is taken first, here and for the type below.
    const dto::EventValueAstro &astro = event.sunRise() ? *event.sunRise() : *event.sunSet();
    return ScheduleEvent(ScheduleEvent::Astro{
        .type = event.sunRise() ? domain::AstroEventType::sunrise : domain::AstroEventType::sunset,
        .maxTime = timeOf(astro.max()),
        .minTime = timeOf(astro.min()),
        .offset = int(astro.offset()),
        .weekdays = weekdaysOf(event)});
}

/// Joins the entries that differ only in their weekdays into the first of
/// them, with the union of their weekdays.
core::OrderedSet<ScheduleEntry> mergedByWeekdays(const std::vector<ScheduleEntry> &entries)
{
    // For example, 07:00 on Monday with scene A, 07:00 on Tuesday with scene A and 07:00 on Monday
    // with scene B become two entries: scene A on Monday and Tuesday, scene B on Monday. The
    // result follows the order in which each group first appears.
    core::OrderedSet<ScheduleEntry> merged;
    std::vector<bool> handled(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (handled[i]) {
            continue;
        }
        const ScheduleEntry &first = entries[i];
        // With the weekdays emptied on both sides, the comparison covers all the rest of the
        // event.
        const ScheduleEvent withoutDays = first.event.copyWithWeekdays({});
        Weekdays weekdays;
        // Starting at i itself lets the first entry match itself, so its own weekdays enter the
        // union too. Earlier entries need no second look: each was already handled by its own
        // group.
        for (std::size_t j = i; j < entries.size(); ++j) {
            const ScheduleEntry &other = entries[j];
            if (other.output == first.output && other.event.copyWithWeekdays({}) == withoutDays) {
                handled[j] = true;
                weekdays.insertAll(other.event.weekdays());
            }
        }
        merged.insert({first.event.copyWithWeekdays(weekdays), first.output});
    }
    return merged;
}

dto::EventValueAbsolute absolute(int value)
{
    return dto::EventValueAbsolute({.value = QString::number(value)});
}

dto::EventTime eventTime(const domain::Time &time)
{
    return dto::EventTime({.hour = time.hour(), .minute = time.minute()});
}

dto::Event gatewayEvent(const ScheduleEvent &event, Weekday day)
{
    return event.map(
        [day](const ScheduleEvent::Astro &astro) {
            const dto::EventValueAstro sun({.max = eventTime(astro.maxTime),
                                            .min = eventTime(astro.minTime),
                                            .offset = astro.offset});
            // The day is written as a number even when the entry covers the whole week, because
            // each call makes the event of one day.
            dto::Event::Init init{.dayOfWeek = absolute(domain::dayNumber(day))};
            if (astro.type == domain::AstroEventType::sunrise) {
                init.sunRise = sun;
            } else {
                init.sunSet = sun;
            }
            return dto::Event(std::move(init));
        },
        [day](const ScheduleEvent::AbsoluteTime &time) {
            return dto::Event({.minute = absolute(time.time.minute()),
                               .hour = absolute(time.time.hour()),
                               .dayOfWeek = absolute(domain::dayNumber(day))});
        });
}

} // namespace

std::optional<domain::Schedule> scheduleFromTaskModule(const dto::TaskModule &module)
{
    const auto *sequencer = module.as<dto::SceneSequencer>();
    // Sequencers with relative eventing have no times of day to show and are no schedules.
    if (!sequencer || sequencer->generalParameters().eventing().relative()) {
        return std::nullopt;
    }
    const QList<dto::Event> &events = sequencer->generalParameters().eventing().events();
    std::vector<ScheduleEntry> entries;
    for (qsizetype position = 0; position < events.size(); ++position) {
        const QList<dto::SceneSequence> &sequence = sequencer->sceneSequence();
        // The match goes by the entry's index field, not by its place in the list, so the sequence
        // may come in another order than the events. The first entry with that index counts.
        const auto scene =
            std::find_if(sequence.begin(), sequence.end(),
                         [position](const auto &entry) { return entry.index() == position; });
        const std::optional<ScheduleEvent> event = eventOf(events.at(position));
        // An event is dropped if it has no scene or no domain form; the events after it keep their
        // own positions, so their pairing does not shift.
        if (scene == sequence.end() || !event) {
            continue;
        }
        entries.push_back(
            {*event, domain::ScheduleOutput::singleScene(scene->id(), scene->name())});
    }
    return domain::Schedule(sequencer->name(), sequencer->id(), sequencer->active(),
                            mergedByWeekdays(entries));
}

dto::SceneSequencerUpdateDto scheduleEntriesUpdate(const domain::Schedule &schedule)
{
    // Event and path stay in one pair until the sort is done, since the two lists built from them
    // belong together by position alone.
    std::vector<std::pair<dto::Event, QString>> pairs;
    for (const ScheduleEntry &entry : schedule.entries()) {
        // An entry without weekdays adds no pair and so is absent from the written body.
        for (const Weekday day : entry.event.weekdays()) {
            pairs.emplace_back(gatewayEvent(entry.event, day),
                               paths::sceneDetailsUri(entry.output.id));
        }
    }
    // Take scene X at 07:00 on Monday and Tuesday and scene Y at 06:00 on Monday. The order
    // becomes Monday 06:00 Y, Monday 07:00 X, Tuesday 07:00 X. The stable sort leaves pairs that
    // compare equal in the order of the schedule's entries.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
        const dto::Event &left = a.first;
        const dto::Event &right = b.first;
        if (const int byDay = left.compareWeekdayTo(right); byDay != 0) {
            return byDay < 0;
        }
        if (const int byType = left.compareEventTypeTo(right); byType != 0) {
            return byType < 0;
        }
        return left.compareTimeTo(right) < 0;
    });
    QList<dto::Event> events;
    QList<QString> scenePaths;
    for (const auto &[event, path] : pairs) {
        events.append(event);
        scenePaths.append(path);
    }
    return dto::SceneSequencerUpdateDto::create(events, scenePaths);
}

} // namespace orbilume::infrastructure
