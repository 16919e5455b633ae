/*
 * Compares, orders, prints and hashes schedules, their entries and the outputs these call. An
 * entry answers questions about time by asking its event which of the two cases it holds. Texts
 * are nested: a schedule's text contains those of its entries, which in turn contain event and
 * output. Schedules are changed by building a new one with copyWith.
 */
#include "schedule.h"

#include "domain/value_text.h"

#include <QStringList>

namespace orbilume::domain {

QString ScheduleOutput::toString() const
{
    return detail::TextForm(kind == Kind::singleScene ? QStringLiteral("ScheduleOutput.singleScene")
                                                      : QStringLiteral("ScheduleOutput.sceneGroup"))
        .field("id", id)
        .field("name", name)
        .text();
}

bool ScheduleEntry::hasSameTimeEvent(const ScheduleEvent &other) const
{
    const auto *astro = event.as<ScheduleEvent::Astro>();
    const auto *otherAstro = other.as<ScheduleEvent::Astro>();
    if (astro && otherAstro) {
        return astro->type == otherAstro->type && astro->minTime == otherAstro->minTime
               && astro->maxTime == otherAstro->maxTime;
    }
    // Mixed cases also get here: with one astronomical and one absolute event, one of these two
    // pointers is null and the answer is false.
    const auto *absolute = event.as<ScheduleEvent::AbsoluteTime>();
    const auto *otherAbsolute = other.as<ScheduleEvent::AbsoluteTime>();
    return absolute && otherAbsolute && absolute->time == otherAbsolute->time;
}

bool ScheduleEntry::isTimeWithinRange(const std::optional<Time> &time,
                                      const Weekdays &weekdays) const
{
    const auto *astro = event.as<ScheduleEvent::Astro>();
    if (!time || !astro) {
        return false;
    }
    // An empty set of weekdays matches no day, so the answer is then false.
    const bool onOneOfTheDays = std::any_of(weekdays.begin(), weekdays.end(), [astro](Weekday day) {
        return astro->weekdays.contains(day);
    });
    // Both limits count: from 06:00 to 08:00, the time 08:00 is inside and 08:01 is not. The range
    // does not wrap past midnight, and the offset plays no part.
    return onOneOfTheDays && astro->minTime <= *time && *time <= astro->maxTime;
}

QString ScheduleEntry::toString() const
{
    return detail::TextForm(QStringLiteral("ScheduleEntry"))
        .field("event", event)
        .field("output", output)
        .text();
}

Schedule::Schedule(QString name, QString id, bool active, core::OrderedSet<ScheduleEntry> entries)
    : m_name(std::move(name))
    , m_id(std::move(id))
    , m_active(active)
    , m_entries(std::move(entries))
{}

int Schedule::compareTo(const Schedule &other) const
{
    const int byName = m_name.compare(other.m_name);
    // The id decides only between equal names, so 0 does not mean equal schedules: the active flag
    // and the entries may still differ.
    return byName != 0 ? byName : m_id.compare(other.m_id);
}

Schedule Schedule::copyWith(std::optional<QString> name, std::optional<bool> active,
                            std::optional<core::OrderedSet<ScheduleEntry>> entries) const
{
    // The id cannot be replaced, so a copy still stands for the same stored schedule. No value
    // keeps a field, whereas an empty set removes all entries.
    return Schedule(name.value_or(m_name), m_id, active.value_or(m_active),
                    entries.value_or(m_entries));
}

QString Schedule::toString() const
{
    QStringList entryTexts;
    for (const ScheduleEntry &entry : m_entries) {
        entryTexts.append(entry.toString());
    }
    return detail::TextForm(QStringLiteral("Schedule"))
        .field("name", m_name)
        .field("id", m_id)
        .field("active", m_active)
        .field("entries",
               QLatin1Char('{') + entryTexts.join(QStringLiteral(", ")) + QLatin1Char('}'))
        .text();
}

size_t qHash(const ScheduleOutput &output, size_t seed)
{
    return detail::hashFields(seed, output.kind, output.id, output.name);
}

size_t qHash(const ScheduleEntry &entry, size_t seed)
{
    // The event's hash leaves out its weekdays, so entries that differ only there share a hash and
    // are told apart by operator==.
    return detail::hashFields(seed, entry.event, entry.output);
}

size_t qHash(const Schedule &schedule, size_t seed)
{
    // The entries are left out: equal sets in another order must hash alike.
    return detail::hashFields(seed, schedule.name(), schedule.id(), schedule.active());
}

} // namespace orbilume::domain
