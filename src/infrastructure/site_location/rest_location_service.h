#pragma once

#include "core/lifetime.h"
#include "domain/site_location/location_service.h"
#include "domain/site_location/timezone_service.h"

#include <memory>

namespace orbilume::infrastructure {

class ISystemRestApi;

/// The site location kept on the gateway ("rest/system/location"), with the
/// sun times of the year computed for it in the site's standard time.
class RestLocationService final : public domain::LocationService
{
public:
    RestLocationService(std::shared_ptr<ISystemRestApi> systemRestApi,
                        std::shared_ptr<domain::TimezoneService> timezoneService);

    /// Reads the position ((0, 0) when the gateway has none or the user may
    /// not read it) and publishes its information.
    QCoro::Task<> reload() override;
    /// Writes the position; a refused write fails the call and keeps the value.
    QCoro::Task<> update(domain::LocationCoords coords) override;

private:
    domain::LocationInfo createInfo(domain::LocationCoords coords) const;

    std::shared_ptr<ISystemRestApi> m_systemRestApi;
    std::shared_ptr<domain::TimezoneService> m_timezoneService;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
