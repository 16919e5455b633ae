#include "desktop_position_source.h"

#include "permission_invoker.h"

#include <stdexcept>

namespace orbilume::infrastructure {

DesktopPositionSource::DesktopPositionSource(std::unique_ptr<LocationPermissionInvoker> permission)
    : m_permission(std::move(permission))
{}

DesktopPositionSource::~DesktopPositionSource() = default;

QCoro::Task<bool> DesktopPositionSource::requestPermission()
{
    return m_permission->request();
}

QCoro::Task<std::optional<domain::LocationCoords>> DesktopPositionSource::lastKnownPosition()
{
    co_return std::nullopt;
}

QCoro::Task<domain::LocationCoords> DesktopPositionSource::currentPosition()
{
    throw std::runtime_error("This computer reports no position");
    co_return {};
}

} // namespace orbilume::infrastructure
