#pragma once

#include "wifi_connectivity_status.h"

#include "core/stream.h"

#include <QCoro/QCoroTask>

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// Follows the PC's network connectivity.
class IWifiConnectionRepository
{
public:
    virtual ~IWifiConnectionRepository() = default;
    /// A new stream per caller: first the unknown status, then every status
    /// published from then on.
    virtual core::Stream<WifiConnectivityStatus> wifiConnectivityChanges() = 0;
    /// Starts following the platform's connectivity changes; later calls do nothing.
    virtual void subscribeToConnectivityChanges() = 0;
    /// Reads the current connectivity and publishes what follows from it.
    virtual QCoro::Task<> triggerCheck() = 0;
    virtual QCoro::Task<> dispose() = 0;
};

} // namespace orbilume::application
