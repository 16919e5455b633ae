#pragma once

#include "basic_switch.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::domain {

class LogicalDeviceAdapter;
class LogicalDeviceRepository;

/// Writes pushbutton assignments, switching the gateway's automatic
/// assignment off first so that it does not undo them.
class BasicSwitchService
{
public:
    BasicSwitchService(std::shared_ptr<LogicalDeviceRepository> repository,
                       std::shared_ptr<LogicalDeviceAdapter> adapter);

    QCoro::Task<bool> isPlugAndPlayActive();
    /// Deactivates plug-and-play when it is active (a failure there writes
    /// nothing), then writes the switch; answers the stored device.
    QCoro::Task<AnyLogicalDevice> update(BasicSwitch basicSwitch);

private:
    std::shared_ptr<LogicalDeviceRepository> m_repository;
    std::shared_ptr<LogicalDeviceAdapter> m_adapter;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
