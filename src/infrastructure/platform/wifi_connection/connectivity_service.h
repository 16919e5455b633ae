#pragma once

#include "core/stream.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::infrastructure {

/// The kinds of connection the platform reports.
enum class ConnectivityResult
{
    wifi,
    ethernet,
    other,
    none
};

/// The platform's connectivity: what kinds of connection are up now, and
/// the changes.
class ConnectivityService
{
public:
    virtual ~ConnectivityService() = default;
    /// The kinds up now (`none` alone when none is up), or nothing when the
    /// platform cannot tell.
    virtual QCoro::Task<std::optional<QList<ConnectivityResult>>> checkConnectivity() = 0;
    /// Every change of the kinds that are up.
    virtual core::Stream<QList<ConnectivityResult>> onConnectivityChanged() = 0;
};

/// The platform's information about the PC's Wi-Fi connection.
class NetworkInfoService
{
public:
    virtual ~NetworkInfoService() = default;
    /// The PC's address on its Wi-Fi network, when it has one.
    virtual QCoro::Task<std::optional<QString>> getWifiIP() = 0;
    /// The Wi-Fi network's name as the platform reports it, when connected.
    virtual QCoro::Task<std::optional<QString>> getWifiName() = 0;
};

} // namespace orbilume::infrastructure
