/*
 * Orders times of day and gives them their text forms and a hash.
 */
#include "domain/time.h"

#include <QHashFunctions>

namespace orbilume::domain {

int Time::compareTo(const Time &other) const
{
    // Differing hours decide alone: 7:50 comes before 8:10 whatever the minutes.
    if (m_hour != other.m_hour) {
        return m_hour < other.m_hour ? -1 : 1;
    }
    if (m_minute != other.m_minute) {
        return m_minute < other.m_minute ? -1 : 1;
    }
    return 0;
}

QString Time::timeString() const
{
    return QStringLiteral("%1:%2")
        .arg(m_hour, 2, 10, QLatin1Char('0'))
        .arg(m_minute, 2, 10, QLatin1Char('0'));
}

QString Time::toString() const
{
    return QStringLiteral("Time(hour: %1, minute: %2)").arg(m_hour).arg(m_minute);
}

size_t qHash(const Time &time, size_t seed)
{
    // Hashes both fields that `==` compares, so equal times hash alike.
    return qHashMulti(seed, QStringLiteral("Time"), time.hour(), time.minute());
}

} // namespace orbilume::domain
