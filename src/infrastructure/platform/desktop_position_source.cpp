/*
 * Joins the location permission and the position reader behind one interface, forwarding each
 * request to the one responsible.
 */
#include "desktop_position_source.h"

#include "geo_position_reader.h"
#include "permission_invoker.h"

namespace orbilume::infrastructure {

DesktopPositionSource::DesktopPositionSource(std::shared_ptr<LocationPermissionInvoker> permission,
                                             std::unique_ptr<GeoPositionReader> positions)
    : m_permission(std::move(permission))
    , m_positions(std::move(positions))
{}

// Defined here, where GeoPositionReader is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
DesktopPositionSource::~DesktopPositionSource() = default;

QCoro::Task<bool> DesktopPositionSource::requestPermission()
{
    return m_permission->request();
}

QCoro::Task<std::optional<domain::LocationCoords>> DesktopPositionSource::lastKnownPosition()
{
    co_return m_positions->lastKnownPosition();
}

QCoro::Task<domain::LocationCoords> DesktopPositionSource::currentPosition()
{
    return m_positions->currentPosition();
}

} // namespace orbilume::infrastructure
