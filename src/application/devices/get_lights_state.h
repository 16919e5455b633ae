/*
 * Holds the states a light query can be in, combined in one variant: not started, loading, loaded
 * or failed. Each alternative compares by value, which is what makes the variant itself
 * comparable.
 */
#pragma once

#include "core/ordered_set.h"
#include "domain/devices/logical_device.h"
#include "domain/domain_error.h"

#include <variant>

namespace orbilume::application {

struct GetLightsInitial
{
    bool operator==(const GetLightsInitial &) const = default;
};

struct GetLightsLoading
{
    bool operator==(const GetLightsLoading &) const = default;
};

/// Lights split by type; lights of unknown type are in none of the sets.
struct GetLightsLoaded
{
    core::OrderedSet<domain::Light> tunableWhiteLights;
    core::OrderedSet<domain::Light> dimmableLights;
    core::OrderedSet<domain::Light> onOffLights;
    core::OrderedSet<domain::Light> emergencyLights;

    // With 2 tunable white, 3 dimmable, 1 on/off and 4 emergency lights this gives 6, while
    // `allLightsCount` gives 10.
    qsizetype allNonEmergencyLightsCount() const
    {
        return tunableWhiteLights.size() + dimmableLights.size() + onOffLights.size();
    }
    qsizetype allLightsCount() const
    {
        return allNonEmergencyLightsCount() + emergencyLights.size();
    }

    bool operator==(const GetLightsLoaded &) const = default;
};

struct GetLightsFailure
{
    domain::DomainError error;
    bool operator==(const GetLightsFailure &) const = default;
};

using GetLightsState =
    std::variant<GetLightsInitial, GetLightsLoading, GetLightsLoaded, GetLightsFailure>;

} // namespace orbilume::application
