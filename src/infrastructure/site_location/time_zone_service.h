#pragma once

#include "domain/site_location/timezone_service.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace orbilume::infrastructure {

/// Finds the zone of a position as the zone whose reference point in the
/// system's zone table (tzdata's "zone1970.tab") lies nearest, and answers
/// that zone's standard offset from the system's zone data.
class TimeZoneService final : public domain::TimezoneService
{
public:
    /// The system's table.
    TimeZoneService();
    /// A table in the format of "zone1970.tab" (tests).
    explicit TimeZoneService(QByteArray table);

    std::chrono::seconds getUtcOffsetByCoordinates(double latitude,
                                                   double longitude) const override;

    /// The zone name nearest to the position; none when the table is empty.
    std::optional<QString> zoneNameAt(double latitude, double longitude) const;

private:
    struct Zone
    {
        double latitude;
        double longitude;
        QByteArray name;
    };

    std::vector<Zone> m_zones;
};

} // namespace orbilume::infrastructure
