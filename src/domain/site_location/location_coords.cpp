/*
 * Decides by latitude whether sun events can be used at a position, and gives the position its
 * text and hash.
 */
#include "location_coords.h"

#include "domain/value_text.h"

namespace orbilume::domain {

namespace {
constexpr double kPolarCircleLatitude = 66.5;
}

// Longitude is ignored, and none() with its latitude 0 answers true, so this does not tell whether
// a position is set.
bool LocationCoords::allowsAstronomicalEvents() const
{
    // Written so that NaN, which fails every comparison, is refused.
    return latitude > -kPolarCircleLatitude && latitude < kPolarCircleLatitude;
}

QString LocationCoords::toString() const
{
    return detail::TextForm(QStringLiteral("LocationCoords"))
        .field("latitude", latitude)
        .field("longitude", longitude)
        .text();
}

size_t qHash(const LocationCoords &coords, size_t seed)
{
    return detail::hashFields(seed, coords.latitude, coords.longitude);
}

} // namespace orbilume::domain
