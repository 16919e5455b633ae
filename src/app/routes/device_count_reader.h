#pragma once

#include "core/broadcast_channel.h"
#include "core/lifetime.h"
#include "presentation/dashboard/device_section.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::domain {
class PhysicalDeviceRepository;
}

namespace orbilume::app {

/// The dashboard's device counts, read from the session's device
/// repository: unknown while a read runs or after it failed.
class DeviceCountReader final : public presentation::DeviceCountSource
{
public:
    explicit DeviceCountReader(std::shared_ptr<domain::PhysicalDeviceRepository> devices);

    std::optional<domain::PhysicalDeviceCount> counts() const override { return m_counts; }
    core::Stream<int> changes() const override { return m_changes.stream(); }
    void getDeviceCount() override;

private:
    QCoro::Task<> read();

    std::shared_ptr<domain::PhysicalDeviceRepository> m_devices;
    std::optional<domain::PhysicalDeviceCount> m_counts;
    int m_reads = 0;
    core::BroadcastChannel<int> m_changes;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::app
