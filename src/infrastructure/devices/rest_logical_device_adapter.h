#pragma once

#include "core/lifetime.h"
#include "domain/devices/logical_device_adapter.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// Device commands over the device API: identify (blink) lights and sensors,
/// and the gateway's plug-and-play pushbutton mode.
class RestLogicalDeviceAdapter final : public domain::LogicalDeviceAdapter
{
public:
    RestLogicalDeviceAdapter(std::shared_ptr<CachedDeviceRestApi> api,
                             std::shared_ptr<TaskModuleMapping> taskModules);

    /// One request per light or sensor, each awaited before the next;
    /// pushbuttons are skipped. The first failure stops the walk.
    QCoro::Task<> identify(std::vector<domain::AnyLogicalDevice> devices, bool start,
                           std::chrono::seconds duration) override;
    QCoro::Task<bool> isPlugAndPlayActive() override;
    /// Deletes the broadcast pushbutton module when there is one, then drops
    /// every cached device answer.
    QCoro::Task<> deactivatePlugAndPlay() override;

private:
    std::shared_ptr<CachedDeviceRestApi> m_api;
    std::shared_ptr<TaskModuleMapping> m_taskModules;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
