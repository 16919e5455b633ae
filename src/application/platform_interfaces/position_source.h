#pragma once

#include "domain/site_location/location_coords.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::application {

/// The computer's own geographic position, behind the location permission.
class PositionSource
{
public:
    virtual ~PositionSource() = default;

    /// Whether the location permission (while in use) is granted.
    virtual QCoro::Task<bool> requestPermission() = 0;
    /// The last position known without asking anew; none when there is none.
    virtual QCoro::Task<std::optional<domain::LocationCoords>> lastKnownPosition() = 0;
    /// Waits for the current position; fails when none can be determined.
    virtual QCoro::Task<domain::LocationCoords> currentPosition() = 0;
};

} // namespace orbilume::application
