#pragma once

// The monitoring cloud for tests and the walk: each operation answers the
// state the test sets; with `hold` set, the activation waits until the test
// calls `release`.

#include "core/completer.h"
#include "domain/monitoring_cloud/monitoring_cloud_access_adapter.h"

#include <QStringList>

#include <optional>

namespace orbilume::test {

class FakeMonitoringCloudAccessAdapter final : public domain::MonitoringCloudAccessAdapter
{
public:
    domain::MonitoringState current = domain::MonitoringState::orbilumeNotRegistered;
    domain::MonitoringState activation = domain::MonitoringState::monitoringActive;
    domain::MonitoringState deactivation = domain::MonitoringState::monitoringInactive;
    bool hold = false;
    /// "hostname serial" of each activation.
    QStringList activations;

    void release()
    {
        if (m_held) {
            auto held = *m_held;
            m_held.reset();
            held.complete();
        }
    }

    QCoro::Task<domain::MonitoringState> getCurrentMonitoringState(bool) override
    {
        co_return current;
    }
    QCoro::Task<domain::MonitoringState> activateMonitoring(QString hostname,
                                                            QString serialNumber) override
    {
        activations.append(hostname + u' ' + serialNumber);
        if (hold) {
            core::Completer<> held;
            m_held = held;
            auto waiting = held.wait();
            co_await waiting;
        }
        co_return activation;
    }
    QCoro::Task<domain::MonitoringState> deactivateMonitoring() override { co_return deactivation; }

private:
    std::optional<core::Completer<>> m_held;
};

} // namespace orbilume::test
