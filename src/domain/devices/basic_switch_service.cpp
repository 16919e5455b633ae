/*
 * Puts a gateway query and a possible deactivation in front of each switch write; the steps are
 * awaited one after another, so an exception from one skips the rest.
 */
#include "basic_switch_service.h"

#include "logical_device_adapter.h"
#include "logical_device_repository.h"

namespace orbilume::domain {

BasicSwitchService::BasicSwitchService(std::shared_ptr<LogicalDeviceRepository> repository,
                                       std::shared_ptr<LogicalDeviceAdapter> adapter)
    : m_repository(std::move(repository))
    , m_adapter(std::move(adapter))
{}

QCoro::Task<bool> BasicSwitchService::isPlugAndPlayActive()
{
    auto asking = m_adapter->isPlugAndPlayActive();
    const bool active = co_await asking;
    co_return active;
}

QCoro::Task<AnyLogicalDevice> BasicSwitchService::update(BasicSwitch basicSwitch)
{
    // Taken before the first suspension and checked after each wait that is followed by another
    // use of a member. The last wait needs no check, as only the local result is returned.
    auto alive = m_lifetime.token();
    auto asking = m_adapter->isPlugAndPlayActive();
    const bool active = co_await asking;
    alive.ensure();
    if (active) {
        auto deactivating = m_adapter->deactivatePlugAndPlay();
        co_await deactivating;
        alive.ensure();
    }
    auto writing = m_repository->update(AnyLogicalDevice(std::move(basicSwitch)));
    AnyLogicalDevice written = co_await writing;
    co_return written;
}

} // namespace orbilume::domain
