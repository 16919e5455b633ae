#pragma once

namespace orbilume::domain {

/// Whether the connected gateway pushes its data to the monitoring cloud,
/// as its cloud settings and the cloud's answers tell.
enum class MonitoringState
{
    /// The cloud refused the registration: it knows the gateway already.
    orbilumeAlreadyRegistered,
    orbilumeNotRegistered,
    /// Registered, pushing switched off.
    monitoringInactive,
    monitoringActive,
    /// The state could not be told, or the last action failed.
    error,
};

} // namespace orbilume::domain
