/*
 * Recognises times that equal one of the site's default limits, and gives the location data its
 * text and hash.
 */
#include "location_info.h"

#include "domain/value_text.h"

namespace orbilume::domain {

// The sun event is not asked for, so a sunrise entry whose minimum equals sunsetMin counts as
// default too.
bool LocationInfo::isDefaultMinTime(const Time &time) const
{
    return time == sunriseMin || time == sunsetMin;
}

bool LocationInfo::isDefaultMaxTime(const Time &time) const
{
    return time == sunriseMax || time == sunsetMax;
}

QString LocationInfo::toString() const
{
    return detail::TextForm(QStringLiteral("LocationInfo"))
        .field("coords", coords)
        .field("sunriseMin", sunriseMin)
        .field("sunriseMax", sunriseMax)
        .field("sunsetMin", sunsetMin)
        .field("sunsetMax", sunsetMax)
        .text();
}

size_t qHash(const LocationInfo &info, size_t seed)
{
    return detail::hashFields(seed, info.coords, info.sunriseMin, info.sunriseMax, info.sunsetMin,
                              info.sunsetMax);
}

} // namespace orbilume::domain
