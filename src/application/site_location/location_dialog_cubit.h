#pragma once

#include "core/state_holder.h"
#include "domain/site_location/location_info.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::domain {
class LocationService;
class ScheduleRepository;
} // namespace orbilume::domain

namespace orbilume::application {

class PositionSource;

/// The site-location dialog's state: the location service's site, or a
/// position just determined from the computer (with placeholder times until
/// it is stored). Storing a site inside a polar circle deletes every
/// schedule with a sunrise or sunset event.
class LocationDialogCubit : public core::StateHolder<domain::LocationInfo>
{
public:
    LocationDialogCubit(std::shared_ptr<domain::ScheduleRepository> scheduleRepository,
                        std::shared_ptr<domain::LocationService> locationService,
                        std::shared_ptr<PositionSource> positionSource);

    /// The computer's position, asked for only when `force` or while the
    /// site has no position; none when the permission is refused or no
    /// position can be had. The gateway is not written.
    QCoro::Task<std::optional<domain::LocationCoords>> request(bool force);
    /// Stores the site; inside a polar circle then deletes the schedules
    /// with astronomical events. A refused write fails before any deletion.
    QCoro::Task<> update(domain::LocationCoords coords);
    /// -66.5 < latitude < 66.5.
    bool astroFunctionalityIsAllowed(const domain::LocationCoords &coords) const;

private:
    std::shared_ptr<domain::ScheduleRepository> m_scheduleRepository;
    std::shared_ptr<domain::LocationService> m_locationService;
    std::shared_ptr<PositionSource> m_positionSource;
};

} // namespace orbilume::application
