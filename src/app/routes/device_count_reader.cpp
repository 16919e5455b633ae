#include "device_count_reader.h"

#include "core/detach.h"
#include "domain/devices/physical_device_repository.h"

namespace orbilume::app {

DeviceCountReader::DeviceCountReader(std::shared_ptr<domain::PhysicalDeviceRepository> devices)
    : m_devices(std::move(devices))
{}

void DeviceCountReader::getDeviceCount()
{
    core::detach(read(), QStringLiteral("reading the device counts"));
}

QCoro::Task<> DeviceCountReader::read()
{
    auto alive = m_lifetime.token();
    const int read = ++m_reads;
    m_counts.reset();
    m_changes.add(read);
    std::optional<domain::PhysicalDeviceCount> counts;
    try {
        auto counting = m_devices->count();
        counts = co_await counting;
    } catch (const std::exception &) {
        // The tiles stay in their loading look until the next read.
        counts.reset();
    }
    // Only the newest read shows.
    if (!alive || read != m_reads) {
        co_return;
    }
    m_counts = counts;
    m_changes.add(read);
}

} // namespace orbilume::app
