#pragma once

#include "application/platform_interfaces/position_source.h"

#include <memory>

namespace orbilume::infrastructure {

class GeoPositionReader;
class LocationPermissionInvoker;

/// The desktop's position source. The permission comes from the platform's
/// location permission, the position from the system's positioning service.
/// Without such a service there is no last known position and determining
/// the current one fails; the user enters the site's coordinates.
class DesktopPositionSource final : public application::PositionSource
{
public:
    DesktopPositionSource(std::shared_ptr<LocationPermissionInvoker> permission,
                          std::unique_ptr<GeoPositionReader> positions);
    ~DesktopPositionSource() override;

    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<std::optional<domain::LocationCoords>> lastKnownPosition() override;
    QCoro::Task<domain::LocationCoords> currentPosition() override;

private:
    std::shared_ptr<LocationPermissionInvoker> m_permission;
    std::unique_ptr<GeoPositionReader> m_positions;
};

} // namespace orbilume::infrastructure
