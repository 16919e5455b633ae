#pragma once

#include <QDate>

#include <chrono>
#include <optional>

namespace orbilume::domain {

/// Sunrise and sunset of one date, as seconds after that date's UTC midnight
/// (each in 0 .. 86399).
struct SunTimes
{
    std::chrono::seconds sunrise;
    std::chrono::seconds sunset;

    bool operator==(const SunTimes &) const = default;
};

/// Sunrise and sunset at the official zenith (90 degrees 50 minutes) by the
/// algorithm of the Almanac for Computers; none on a day of polar day or
/// polar night. Accurate to about a minute between the polar circles.
std::optional<SunTimes> sunTimesOn(const QDate &utcDate, double latitude, double longitude);

} // namespace orbilume::domain
