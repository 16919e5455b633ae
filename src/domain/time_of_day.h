#pragma once

#include <QDateTime>
#include <QString>

namespace orbilume::domain {

/// A time of day to the minute, as the user sets it for schedule events and
/// time windows and as the site's sun times use it. Hours and minutes are
/// taken as given (no range check). Ordered by hour, then minute. (The file
/// is not named "time.h" so that it never shadows the C library header.)
class Time
{
public:
    constexpr Time() = default;
    constexpr Time(int hour, int minute)
        : m_hour(hour)
        , m_minute(minute)
    {}

    static Time fromDateTime(const QDateTime &dateTime)
    {
        return {dateTime.time().hour(), dateTime.time().minute()};
    }

    constexpr int hour() const { return m_hour; }
    constexpr int minute() const { return m_minute; }

    /// By hour, then by minute: -1, 0 or 1.
    constexpr int compareTo(const Time &other) const
    {
        if (m_hour != other.m_hour) {
            return m_hour < other.m_hour ? -1 : 1;
        }
        return m_minute == other.m_minute ? 0 : (m_minute < other.m_minute ? -1 : 1);
    }

    /// "HH:MM", each part at least two digits ("07:05").
    QString timeString() const;

    /// "Time(hour: 7, minute: 30)".
    QString toString() const;

    constexpr bool operator==(const Time &) const = default;
    constexpr auto operator<=>(const Time &other) const { return compareTo(other) <=> 0; }

private:
    int m_hour = 0;
    int m_minute = 0;
};

size_t qHash(const Time &time, size_t seed = 0);

} // namespace orbilume::domain
