/*
 * Offers the pushbutton repository as a source of general logical devices: reads wrap the switches
 * found, and writes unwrap both devices before passing them on. Each coroutine copies the shared
 * pointer to the repository before it suspends, so the repository stays alive until the call ends,
 * even if this object does not.
 */
#include "pushbutton_devices.h"

#include <stdexcept>

namespace orbilume::infrastructure {

namespace {

core::OrderedSet<domain::AnyLogicalDevice>
asLogicalDevices(const core::OrderedSet<domain::BasicSwitch> &switches)
{
    core::OrderedSet<domain::AnyLogicalDevice> devices;
    for (const domain::BasicSwitch &pushbutton : switches) {
        devices.insert(pushbutton);
    }
    return devices;
}

// The reference points into `device` and is valid only as long as that lives. Any other kind of
// device throws std::invalid_argument.
const domain::BasicSwitch &asPushbutton(const domain::AnyLogicalDevice &device)
{
    const auto *pushbutton = device.as<domain::BasicSwitch>();
    if (pushbutton == nullptr) {
        throw std::invalid_argument("The device is no pushbutton.");
    }
    return *pushbutton;
}

} // namespace

PushbuttonDevices::PushbuttonDevices(std::shared_ptr<RestBasicSwitchRepository> switches)
    : m_switches(std::move(switches))
{}

QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>> PushbuttonDevices::findAll()
{
    auto switches = m_switches;
    auto reading = switches->findAll();
    const core::OrderedSet<domain::BasicSwitch> found = co_await reading;
    co_return asLogicalDevices(found);
}

QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
PushbuttonDevices::findByIds(core::OrderedSet<QString> ids)
{
    auto switches = m_switches;
    auto reading = switches->findByIds(std::move(ids));
    const core::OrderedSet<domain::BasicSwitch> found = co_await reading;
    co_return asLogicalDevices(found);
}

QCoro::Task<domain::AnyLogicalDevice>
PushbuttonDevices::applyChangedAttributes(domain::AnyLogicalDevice stored,
                                          domain::AnyLogicalDevice changed)
{
    auto switches = m_switches;
    // Both devices are checked before the write starts. The references point into this coroutine's
    // own parameters, which last until the write has finished.
    auto writing = switches->applyChangedAttributes(asPushbutton(stored), asPushbutton(changed));
    const domain::BasicSwitch written = co_await writing;
    co_return domain::AnyLogicalDevice(written);
}

} // namespace orbilume::infrastructure
