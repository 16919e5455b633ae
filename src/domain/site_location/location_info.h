#pragma once

#include "location_coords.h"

#include "domain/time_of_day.h"

namespace orbilume::domain {

/// The site's position and its default limits for astronomical schedule
/// events: an event without a chosen not-earlier-than limit carries the
/// matching minimum, one without a chosen not-later-than limit the maximum.
/// Before the first load everything is zero.
struct LocationInfo
{
    LocationCoords coords;
    /// The earliest sunrise of the year.
    Time sunriseMin;
    /// The latest sunrise.
    Time sunriseMax;
    /// The earliest sunset.
    Time sunsetMin;
    /// The latest sunset.
    Time sunsetMax;

    /// `time` has the hour and minute of `sunriseMin` or of `sunsetMin`.
    bool isDefaultMinTime(const Time &time) const;
    /// `time` has the hour and minute of `sunriseMax` or of `sunsetMax`.
    bool isDefaultMaxTime(const Time &time) const;

    /// "LocationInfo(coords: ..., sunriseMin: ..., ...)".
    QString toString() const;

    bool operator==(const LocationInfo &) const = default;
};

size_t qHash(const LocationInfo &info, size_t seed = 0);

} // namespace orbilume::domain
