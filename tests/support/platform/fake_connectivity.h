#pragma once

#include "core/broadcast_channel.h"
#include "infrastructure/platform/wifi_connection/connectivity_service.h"

#include <stdexcept>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::test {

/// Connectivity as the test scripts it: `checkResult` answers the check
/// (nothing: the platform cannot tell), `change` reports a change.
class FakeConnectivityService final : public infrastructure::ConnectivityService
{
public:
    std::optional<QList<infrastructure::ConnectivityResult>> checkResult;
    int listenCalls = 0;

    void change(QList<infrastructure::ConnectivityResult> results)
    {
        m_changes.add(std::move(results));
    }
    bool hasListeners() const { return m_changes.hasListeners(); }

    QCoro::Task<std::optional<QList<infrastructure::ConnectivityResult>>>
    checkConnectivity() override
    {
        co_return std::optional<QList<infrastructure::ConnectivityResult>>(
            checkResult); // a copy: QCoro 0.8 moves from a returned lvalue
    }
    core::Stream<QList<infrastructure::ConnectivityResult>> onConnectivityChanged() override
    {
        ++listenCalls;
        return m_changes.stream();
    }

private:
    core::BroadcastChannel<QList<infrastructure::ConnectivityResult>> m_changes;
};

/// The PC's Wi-Fi address and network name as the test scripts them.
class FakeNetworkInfoService final : public infrastructure::NetworkInfoService
{
public:
    std::optional<QString> wifiIp;
    std::optional<QString> wifiName;
    bool nameLookupFails = false;
    int nameLookups = 0;

    QCoro::Task<std::optional<QString>> getWifiIP() override
    {
        co_return std::optional<QString>(wifiIp);
    }
    QCoro::Task<std::optional<QString>> getWifiName() override
    {
        ++nameLookups;
        if (nameLookupFails) {
            throw std::runtime_error("no Wi-Fi interface");
        }
        co_return std::optional<QString>(wifiName);
    }
};

} // namespace orbilume::test
