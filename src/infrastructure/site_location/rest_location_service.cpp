/*
 * Reads and writes the site's coordinates through the system REST interface and publishes the
 * information derived from them. Both coroutines finish the request before they call
 * `updateState`, so a request that throws leaves the earlier value in place.
 */
#include "rest_location_service.h"

#include "domain/site_location/location_info_factory.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"

namespace orbilume::infrastructure {

RestLocationService::RestLocationService(std::shared_ptr<ISystemRestApi> systemRestApi,
                                         std::shared_ptr<domain::TimezoneService> timezoneService)
    : m_systemRestApi(std::move(systemRestApi))
    , m_timezoneService(std::move(timezoneService))
{}

QCoro::Task<> RestLocationService::reload()
{
    // The token is taken before the first suspension, while the object surely exists. After the
    // await, `ensure` has to run before any member is touched again.
    auto alive = m_lifetime.token();
    auto reading = m_systemRestApi->getLocation();
    const dto::Location location = co_await reading;
    alive.ensure();
    updateState(createInfo({location.latitude(), location.longitude()}));
}

QCoro::Task<> RestLocationService::update(domain::LocationCoords coords)
{
    auto alive = m_lifetime.token();
    auto writing = m_systemRestApi->putLocation(
        dto::Location({.latitude = coords.latitude, .longitude = coords.longitude}));
    co_await writing;
    alive.ensure();
    // Publishes the coordinates as they were sent; they are not read back from the gateway.
    updateState(createInfo(coords));
}

domain::LocationInfo RestLocationService::createInfo(domain::LocationCoords coords) const
{
    return domain::createLocationInfo(
        coords, m_timezoneService->getUtcOffsetByCoordinates(coords.latitude, coords.longitude));
}

} // namespace orbilume::infrastructure
