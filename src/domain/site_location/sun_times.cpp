/*
 * Computes sunrise and sunset of a UTC date for a position in degrees, with east positive.
 * `sunTimesOn` runs `eventHours` once for each event and cuts the hours to whole seconds. If
 * either event is missing, the whole day counts as having none.
 */
#include "sun_times.h"

#include <cmath>
#include <numbers>

namespace orbilume::domain {

namespace {

constexpr double kOfficialZenith = 90.0 + 50.0 / 60.0;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// `fmod` keeps the sign of the value, so negative rests move up one period: -30 in 360 gives 330.
double wrapped(double value, double period)
{
    const double rest = std::fmod(value, period);
    return rest < 0 ? rest + period : rest;
}

enum class SunEvent
{
    rising,
    setting,
};

/// Hours after UTC midnight, or none when the sun does not cross the zenith.
std::optional<double> eventHours(int dayOfYear, double latitude, double longitude, SunEvent event)
{
    const double longitudeHours = longitude / 15.0;
    // First estimate of the event in days, from 6 or 18 o'clock local time: sunrise on day 1 at 15
    // degrees east gives 1 + 5/24.
    const double t = dayOfYear + ((event == SunEvent::rising ? 6.0 : 18.0) - longitudeHours) / 24.0;
    const double meanAnomaly = 0.9856 * t - 3.289;
    const double trueLongitude = wrapped(meanAnomaly + 1.916 * std::sin(radians(meanAnomaly))
                                             + 0.020 * std::sin(radians(2 * meanAnomaly)) + 282.634,
                                         360.0);
    // `atan` loses the quadrant: a true longitude of 100 gives about 280.9 here, which the
    // correction below moves by -180 to 100.9.
    double rightAscension =
        wrapped(degrees(std::atan(0.91764 * std::tan(radians(trueLongitude)))), 360.0);
    // The right ascension lies in the quadrant of the true longitude.
    rightAscension +=
        std::floor(trueLongitude / 90.0) * 90.0 - std::floor(rightAscension / 90.0) * 90.0;
    // Degrees to hours; the quadrant correction needs degrees and so comes first.
    rightAscension /= 15.0;
    const double sinDeclination = 0.39782 * std::sin(radians(trueLongitude));
    const double cosDeclination = std::cos(std::asin(sinDeclination));
    const double cosHourAngle =
        (std::cos(radians(kOfficialZenith)) - sinDeclination * std::sin(radians(latitude)))
        / (cosDeclination * std::cos(radians(latitude)));
    // Above 1 the sun stays below the zenith angle's horizon all day, below -1 above it. The
    // negated test also rejects NaN.
    if (!(cosHourAngle >= -1.0 && cosHourAngle <= 1.0)) {
        return std::nullopt;
    }
    const double hourAngle = event == SunEvent::rising ? 360.0 - degrees(std::acos(cosHourAngle))
                                                       : degrees(std::acos(cosHourAngle));
    const double localMeanTime = hourAngle / 15.0 + rightAscension - 0.06571 * t - 6.622;
    // Wrapping drops the date, so a sunset can be smaller than the sunrise of the same call.
    return wrapped(localMeanTime - longitudeHours, 24.0);
}

std::chrono::seconds toSeconds(double hours)
{
    // A tiny negative rest plus 24 can round to exactly 24.0; the modulo makes that 0 instead of
    // 86400.
    return std::chrono::seconds(static_cast<long long>(std::floor(hours * 3600.0)) % 86400);
}

} // namespace

std::optional<SunTimes> sunTimesOn(const QDate &utcDate, double latitude, double longitude)
{
    const int day = utcDate.dayOfYear();
    const auto sunrise = eventHours(day, latitude, longitude, SunEvent::rising);
    const auto sunset = eventHours(day, latitude, longitude, SunEvent::setting);
    if (!sunrise || !sunset) {
        return std::nullopt;
    }
    return SunTimes{toSeconds(*sunrise), toSeconds(*sunset)};
}

} // namespace orbilume::domain
