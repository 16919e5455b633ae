#pragma once

#include "application/utils/update_state_holder.h"
#include "core/debounce_sequential.h"
#include "domain/device_interfaces/device_interface.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange
#include <vector>

namespace orbilume::core {
class Clock;
}
namespace orbilume::domain {
class DeviceInterfaceAdapter;
class DeviceInterfaceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// Commands on whole DALI lines: scans, the broadcast of an on state and
/// brightness (debounced over 400 ms, one at a time), taking Ethernet lines
/// into and out of use and adding one by hand. Every state goes on the bus,
/// where the interface list reloads from it. No busy guard: every command
/// runs as it arrives.
class DeviceInterfaceManagementBloc : public UpdateStateHolder<domain::DeviceInterface>
{
public:
    /// `bus` and `clock` outlive the holder.
    DeviceInterfaceManagementBloc(std::shared_ptr<domain::DeviceInterfaceRepository> interfaces,
                                  std::shared_ptr<domain::DeviceInterfaceAdapter> adapter,
                                  core::EventBus &bus, core::Clock &clock);

    QCoro::Task<> startScan(domain::DeviceInterface line, domain::InterfaceScanType type);
    /// Partial scans, one after the other, of the connected lines that are
    /// not scanning already.
    QCoro::Task<> startAllScans(std::vector<domain::DeviceInterface> lines,
                                domain::InterfaceScanType type);
    void updateLightParameter(domain::DeviceInterface line, domain::LightParameter parameter);
    QCoro::Task<> markAsInUse(std::vector<domain::DeviceInterface> lines, bool inUse);
    /// Adds an Ethernet line by hand; answers whether it was added, so that
    /// the one who asked can tell its own command's end from others'.
    QCoro::Task<bool> markAsInUseByIpMacAndLane(domain::MAC mac, domain::IP ip,
                                                domain::DaliLane lane);

private:
    struct LightCommand
    {
        domain::DeviceInterface line;
        domain::LightParameter parameter;
    };
    QCoro::Task<> broadcast(LightCommand command);

    std::shared_ptr<domain::DeviceInterfaceRepository> m_interfaces;
    std::shared_ptr<domain::DeviceInterfaceAdapter> m_adapter;
    core::EventBus &m_bus;
    core::DebounceSequential<LightCommand> m_lightCommands;
};

} // namespace orbilume::application
