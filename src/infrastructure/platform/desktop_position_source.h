#pragma once

#include "application/platform_interfaces/position_source.h"

#include <memory>

namespace orbilume::infrastructure {

class LocationPermissionInvoker;

/// The desktop's position source. The permission comes from the platform's
/// location permission; a desktop computer has no positioning receiver that
/// this program reads, so no position is known and the current one cannot
/// be determined: the user enters the site's coordinates.
class DesktopPositionSource final : public application::PositionSource
{
public:
    explicit DesktopPositionSource(std::unique_ptr<LocationPermissionInvoker> permission);
    ~DesktopPositionSource() override;

    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<std::optional<domain::LocationCoords>> lastKnownPosition() override;
    QCoro::Task<domain::LocationCoords> currentPosition() override;

private:
    std::unique_ptr<LocationPermissionInvoker> m_permission;
};

} // namespace orbilume::infrastructure
