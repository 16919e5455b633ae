/*
 * Sends device commands to the gateway. Identify requests go straight through the device API,
 * while plug-and-play is represented by a single broadcast switch task module: the mode is active
 * exactly when the mapping has that module, and deleting it ends the mode. Methods that use
 * members again after a wait take a lifetime token first and check it once the wait is over.
 */
#include "rest_logical_device_adapter.h"

namespace orbilume::infrastructure {

RestLogicalDeviceAdapter::RestLogicalDeviceAdapter(std::shared_ptr<CachedDeviceRestApi> api,
                                                   std::shared_ptr<TaskModuleMapping> taskModules)
    : m_api(std::move(api))
    , m_taskModules(std::move(taskModules))
{}

QCoro::Task<> RestLogicalDeviceAdapter::identify(std::vector<domain::AnyLogicalDevice> devices,
                                                 bool start, std::chrono::seconds duration)
{
    auto alive = m_lifetime.token();
    for (const domain::AnyLogicalDevice &device : devices) {
        if (device.is<domain::Light>()) {
            auto identifying = m_api->putLightIdentify(device.id(), start, duration);
            // Only the light request carries the duration; the sensor request below has just the
            // start flag.
            co_await identifying;
        } else if (device.is<domain::BasicSensor>()) {
            auto identifying = m_api->putBasicSensorIdentify(device.id(), start);
            co_await identifying;
        }
        // Checked in each round, because the next one reads `m_api` again after the suspension.
        alive.ensure();
    }
}

QCoro::Task<bool> RestLogicalDeviceAdapter::isPlugAndPlayActive()
{
    co_return m_taskModules->getBroadcastSwitchTaskModule().has_value();
}

QCoro::Task<> RestLogicalDeviceAdapter::deactivatePlugAndPlay()
{
    auto alive = m_lifetime.token();
    const std::optional<dto::TaskModule> module = m_taskModules->getBroadcastSwitchTaskModule();
    // Without the module the mode is already off, so nothing is deleted and the caches stay as
    // they are.
    if (!module) {
        co_return;
    }
    auto deleting = m_taskModules->deleteTaskModules({module->id()});
    co_await deleting;
    alive.ensure();
    // Comes after the awaited delete: if that throws, this line is not reached and the cached
    // answers are kept.
    m_api->invalidateAll();
}

} // namespace orbilume::infrastructure
