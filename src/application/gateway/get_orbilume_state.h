#pragma once

#include "core/ordered_set.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/orbilume.h"

#include <optional>

namespace orbilume::application {

enum class GetOrbilumeStatus
{
    initial,
    loadingOrbilume,
    orbilumeAvailable,
    error,
};

/// Whether the connected gateway is being changed, is available (with the
/// gateway as now registered) or failed to change (with the error).
struct GetOrbilumeState
{
    GetOrbilumeStatus status = GetOrbilumeStatus::initial;
    std::optional<core::OrderedSet<domain::Orbilume>> orbilumes;
    std::optional<domain::DomainError> error;

    static GetOrbilumeState initial() { return {}; }
    static GetOrbilumeState loadingOrbilume()
    {
        return {GetOrbilumeStatus::loadingOrbilume, {}, {}};
    }
    static GetOrbilumeState orbilumeAvailable(core::OrderedSet<domain::Orbilume> orbilumes)
    {
        return {GetOrbilumeStatus::orbilumeAvailable, std::move(orbilumes), {}};
    }
    static GetOrbilumeState failed(domain::DomainError error)
    {
        return {GetOrbilumeStatus::error, {}, error};
    }

    bool operator==(const GetOrbilumeState &) const = default;
};

} // namespace orbilume::application
