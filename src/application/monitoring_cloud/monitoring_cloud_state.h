#pragma once

namespace orbilume::application {

/// The connected gateway's monitoring-cloud link as the screens show it.
enum class MonitoringCloudState
{
    /// Registered and pushing.
    active,
    /// Registered, pushing switched off.
    inactive,
    /// An activation is running.
    activating,
    notRegistered,
    /// The state could not be told, or the last action failed.
    error,
    /// The cloud refused the registration: it knows the gateway already.
    alreadyRegistered,
};

} // namespace orbilume::application
