#pragma once

#include "location_info.h"

#include <QDateTime>

#include <chrono>

namespace orbilume::domain {

/// The site information of `coords`: the sunrise and sunset of the year's
/// longest and shortest day, in the site's standard time (`utcOffset`).
/// The year is the 365 days from `firstDay` (by default the PC's local
/// midnight of 1 January 2022), one day apart; days without sunrise or
/// sunset are skipped, and when no longest (or shortest) day is found its
/// two times are 00:00 and 23:00 (11:00 and 12:00).
LocationInfo createLocationInfo(LocationCoords coords, std::chrono::seconds utcOffset,
                                const QDateTime &firstDay = {});

} // namespace orbilume::domain
