#pragma once

#include "weekday.h"

#include "domain/time_of_day.h"

#include <QString>

#include <variant>

namespace orbilume::domain {

/// When a schedule entry fires: at a sun event within limits, or at a fixed
/// time of day, each on a set of weekdays. A closed union of two cases.
class ScheduleEvent
{
public:
    /// Sunrise or sunset shifted by `offset` minutes, never earlier than
    /// `minTime` nor later than `maxTime`. Limits not chosen by the user hold
    /// the site's defaults (`LocationInfo`).
    struct Astro
    {
        AstroEventType type = AstroEventType::sunrise;
        Time maxTime;
        Time minTime;
        int offset = 0;
        Weekdays weekdays;

        QString toString() const;
        bool operator==(const Astro &) const = default;
    };

    /// A fixed time of day.
    struct AbsoluteTime
    {
        Time time;
        Weekdays weekdays;

        QString toString() const;
        bool operator==(const AbsoluteTime &) const = default;
    };

    ScheduleEvent(Astro astro) // not explicit: a case is an event
        : m_case(std::move(astro))
    {}
    ScheduleEvent(AbsoluteTime absoluteTime) // likewise
        : m_case(std::move(absoluteTime))
    {}

    /// The case as `Astro` or `AbsoluteTime`, or nullptr for the other case.
    template<typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&m_case);
    }
    const Weekdays &weekdays() const;

    /// Dispatch over the two cases.
    template<typename OnAstro, typename OnAbsoluteTime>
    decltype(auto) map(OnAstro onAstro, OnAbsoluteTime onAbsoluteTime) const
    {
        if (const auto *astro = as<Astro>()) {
            return onAstro(*astro);
        }
        return onAbsoluteTime(std::get<AbsoluteTime>(m_case));
    }

    /// A copy with other weekdays, the case kept.
    ScheduleEvent copyWithWeekdays(Weekdays weekdays) const;

    QString toString() const;

    bool operator==(const ScheduleEvent &) const = default;

private:
    std::variant<Astro, AbsoluteTime> m_case;
};

size_t qHash(const ScheduleEvent &event, size_t seed = 0);

} // namespace orbilume::domain
