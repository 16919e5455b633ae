#pragma once

#include "location_info.h"

#include "core/value_state_notifier.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::domain {

/// The site location of the installation, kept on the gateway. The state
/// is the current `LocationInfo`; it starts at the site without a position.
/// Implemented on the gateway's system API.
class LocationService : public core::ValueStateNotifier<LocationInfo>
{
public:
    LocationService()
        : core::ValueStateNotifier<LocationInfo>(LocationInfo{})
    {}

    /// Reads the site location from the gateway and publishes it.
    virtual QCoro::Task<> reload() = 0;
    /// Stores the position on the gateway and publishes the new info.
    virtual QCoro::Task<> update(LocationCoords coords) = 0;

    /// Whether astronomical events are allowed at `coords`, or at the
    /// current site when none are given.
    bool locationIsNotWithinArcticCircles(
        const std::optional<LocationCoords> &coords = std::nullopt) const
    {
        return coords.value_or(state().coords).allowsAstronomicalEvents();
    }
};

} // namespace orbilume::domain
