#pragma once

#include "rest_basic_switch_repository.h"

#include "infrastructure/devices/logical_device_reader.h"

#include <memory>

namespace orbilume::infrastructure {

/// The pushbuttons as one kind of logical device: the switch repository's
/// reads and writes with every pushbutton held as a logical device.
class PushbuttonDevices final : public LogicalDeviceWriter
{
public:
    explicit PushbuttonDevices(std::shared_ptr<RestBasicSwitchRepository> switches);

    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>> findAll() override;
    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
    findByIds(core::OrderedSet<QString> ids) override;
    /// Fails with `std::invalid_argument` when either device is no pushbutton.
    QCoro::Task<domain::AnyLogicalDevice>
    applyChangedAttributes(domain::AnyLogicalDevice stored,
                           domain::AnyLogicalDevice changed) override;

private:
    std::shared_ptr<RestBasicSwitchRepository> m_switches;
};

} // namespace orbilume::infrastructure
