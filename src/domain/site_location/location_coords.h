#pragma once

#include <QString>

namespace orbilume::domain {

/// A geographic position in degrees (north and east positive). (0, 0)
/// stands for a site without a position: the gateway answers it when no
/// location is stored or the user may not read it.
struct LocationCoords
{
    double latitude = 0.0;
    double longitude = 0.0;

    /// The site without a position.
    static LocationCoords none() { return {}; }

    /// Sunrise and sunset events exist here: -66.5 < latitude < 66.5, both
    /// bounds excluded; a latitude that is not a number is refused.
    bool allowsAstronomicalEvents() const;

    /// "LocationCoords(latitude: 48.1, longitude: 11.5)".
    QString toString() const;

    /// Exact comparison of both numbers.
    bool operator==(const LocationCoords &) const = default;
};

size_t qHash(const LocationCoords &coords, size_t seed = 0);

} // namespace orbilume::domain
