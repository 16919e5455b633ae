#pragma once

#include <QDateTime>
#include <QString>

namespace orbilume::domain {

/// A time of day without a date, as the user sets it for schedule events and
/// time windows. Hours and minutes are taken as given (no range check).
class Time
{
public:
    Time(int hour, int minute)
        : m_hour(hour)
        , m_minute(minute)
    {}

    static Time fromDateTime(const QDateTime &dateTime)
    {
        return {dateTime.time().hour(), dateTime.time().minute()};
    }

    int hour() const { return m_hour; }
    int minute() const { return m_minute; }

    /// By hour, then by minute: negative, zero or positive.
    int compareTo(const Time &other) const;

    /// "HH:MM", each part at least two digits ("07:05").
    QString timeString() const;

    /// "Time(hour: 7, minute: 5)".
    QString toString() const;

    bool operator==(const Time &) const = default;
    bool operator<=(const Time &other) const { return compareTo(other) <= 0; }
    bool operator>=(const Time &other) const { return compareTo(other) >= 0; }
    bool operator<(const Time &other) const { return compareTo(other) < 0; }
    bool operator>(const Time &other) const { return compareTo(other) > 0; }

private:
    int m_hour;
    int m_minute;
};

size_t qHash(const Time &time, size_t seed = 0);

} // namespace orbilume::domain
