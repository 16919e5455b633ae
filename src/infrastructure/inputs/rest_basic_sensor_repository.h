#pragma once

#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "domain/devices/logical_device.h"
#include "domain/update_mixin.h"
#include "infrastructure/devices/logical_device_reader.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <vector>

namespace orbilume::infrastructure {

/// The gateway's sensors as light and motion sensors, and their user
/// description. A sensor device is several logical sensors sharing one
/// technology URL; its description is kept per technology URL, so every
/// logical sensor of the device shows the description set on any of them.
class RestBasicSensorRepository final : public domain::UpdateMixin<domain::AnyLogicalDevice>,
                                        public LogicalDeviceWriter
{
public:
    using Sensors = core::OrderedSet<domain::AnyLogicalDevice>;

    RestBasicSensorRepository(std::shared_ptr<IDeviceRestApi> devices,
                              std::shared_ptr<TaskModuleMapping> taskModules);

    QCoro::Task<Sensors> findAll() override;
    QCoro::Task<Sensors> findByIds(core::OrderedSet<QString> ids) override;
    /// Writes a changed user description (nothing else is written) and
    /// answers the sensor as read back. Fails with `std::out_of_range` when
    /// the gateway no longer lists the sensor.
    QCoro::Task<domain::AnyLogicalDevice>
    applyChangedAttributes(domain::AnyLogicalDevice stored,
                           domain::AnyLogicalDevice changed) override;

private:
    /// The listed sensors (all for no ids) in list order, each read in
    /// detail with its extended technology information.
    QCoro::Task<Sensors> read(std::optional<core::OrderedSet<QString>> ids);
    /// The detail with its extended information; none for a sensor whose
    /// information the gateway says is misconfigured (404).
    QCoro::Task<std::optional<dto::Sensor>> withExtendedInformation(dto::Sensor sensor);
    /// `grouped`: whether the sensor belongs to some sensor group.
    QCoro::Task<std::optional<domain::AnyLogicalDevice>> toDomain(dto::Sensor sensor, bool grouped);

    std::shared_ptr<IDeviceRestApi> m_devices;
    std::shared_ptr<TaskModuleMapping> m_taskModules;
    /// Technology URL -> user description; filled by every read, never cleared.
    std::map<QString, QString> m_descriptions;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
