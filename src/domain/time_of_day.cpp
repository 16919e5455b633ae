/*
 * Builds the two text forms of a time of day and its hash.
 */
#include "time_of_day.h"

#include "value_text.h"

namespace orbilume::domain {

QString Time::timeString() const
{
    return QStringLiteral("%1:%2")
        .arg(m_hour, 2, 10, QLatin1Char('0'))
        .arg(m_minute, 2, 10, QLatin1Char('0'));
}

QString Time::toString() const
{
    return detail::TextForm(QStringLiteral("Time"))
        .field("hour", m_hour)
        .field("minute", m_minute)
        .text();
}

size_t qHash(const Time &time, size_t seed)
{
    // Both compared fields go in, in order, so equal times hash alike for one seed.
    return detail::hashFields(seed, time.hour(), time.minute());
}

} // namespace orbilume::domain
