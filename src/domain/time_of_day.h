#pragma once

#include <QString>

namespace orbilume::domain {

/// A time of day to the minute, as schedule events and the site's sun
/// times use it. Ordered by hour, then minute. (The file is not named
/// "time.h" so that it never shadows the C library header.)
class Time
{
public:
    constexpr Time() = default;
    constexpr Time(int hour, int minute)
        : m_hour(hour)
        , m_minute(minute)
    {}

    constexpr int hour() const { return m_hour; }
    constexpr int minute() const { return m_minute; }

    /// Negative, zero or positive.
    constexpr int compareTo(const Time &other) const
    {
        return m_hour != other.m_hour ? m_hour - other.m_hour : m_minute - other.m_minute;
    }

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
