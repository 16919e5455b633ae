/*
 * Scans 365 days for the longest and the shortest day at a position and turns their sun times into
 * the site's default limits. Each day goes through `sunTimesOn`, and `dayLength` makes the results
 * comparable. Only the two winning days are shifted by the UTC offset and cut to hour and minute.
 */
#include "location_info_factory.h"

#include "sun_times.h"

#include <optional>

namespace orbilume::domain {

namespace {

constexpr std::chrono::seconds kDay{86400};

Time timeOfDay(std::chrono::seconds utc, std::chrono::seconds offset)
{
    // The offset can push the time out of the day either way, and `%` keeps a negative sign, hence
    // the second modulo: 01:00 UTC at -5 hours is -14400, which becomes 72000, or 20:00.
    const long long seconds = ((utc + offset).count() % kDay.count() + kDay.count()) % kDay.count();
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60)};
}

/// Sunset minus sunrise. Far from Greenwich the local evening falls on the
/// next UTC date, so the sunset of the same UTC date comes before its
/// sunrise; the day then ends a day later.
std::chrono::seconds dayLength(const SunTimes &times)
{
    const auto length = times.sunset - times.sunrise;
    return length.count() < 0 ? length + kDay : length;
}

} // namespace

LocationInfo createLocationInfo(LocationCoords coords, std::chrono::seconds utcOffset,
                                const QDateTime &firstDay)
{
    const QDateTime start =
        firstDay.isValid() ? firstDay : QDateTime(QDate(2022, 1, 1), QTime(0, 0), Qt::LocalTime);
    std::optional<SunTimes> longest;
    std::optional<SunTimes> shortest;
    auto longestLength = std::chrono::seconds(0);
    // Each length is shorter than a day, so the first usable day always becomes the shortest.
    auto shortestLength = kDay;
    for (int day = 0; day < 365; ++day) {
        // Steps are 86400 elapsed seconds, and the UTC date can differ from the local one:
        // midnight of 1 January at UTC+1 is still 31 December.
        const QDate utcDate = start.addSecs(static_cast<qint64>(day) * kDay.count()).toUTC().date();
        const auto times = sunTimesOn(utcDate, coords.latitude, coords.longitude);
        if (!times) {
            continue;
        }
        const auto length = dayLength(*times);
        if (length > longestLength) {
            longestLength = length;
            longest = times;
        }
        if (length < shortestLength) {
            shortestLength = length;
            shortest = times;
        }
    }
    LocationInfo info{coords, Time(0, 0), Time(11, 0), Time(12, 0), Time(23, 0)};
    if (longest) {
        info.sunriseMin = timeOfDay(longest->sunrise, utcOffset);
        info.sunsetMax = timeOfDay(longest->sunset, utcOffset);
    }
    if (shortest) {
        info.sunriseMax = timeOfDay(shortest->sunrise, utcOffset);
        info.sunsetMin = timeOfDay(shortest->sunset, utcOffset);
    }
    return info;
}

} // namespace orbilume::domain
