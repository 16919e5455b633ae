#pragma once

// moc reads the standard headers of a test that includes this one; it
// cannot parse <chrono> unless a Qt header came first.
#include <QtGlobal>

#include <chrono>

namespace orbilume::domain {

/// The standard UTC offset (daylight saving time not applied) of the time
/// zone at a position; zero when the zone or its offset is unknown.
class TimezoneService
{
public:
    virtual ~TimezoneService() = default;

    virtual std::chrono::seconds getUtcOffsetByCoordinates(double latitude,
                                                           double longitude) const = 0;
};

} // namespace orbilume::domain
