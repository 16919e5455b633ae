#pragma once

#include "get_device_interface_state.h"

#include "application/utils/update_state.h"
#include "core/async_mutex.h"
#include "core/completer.h"
#include "core/state_holder.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange
#include <vector>

namespace orbilume::core {
class EventBus;
}
namespace orbilume::domain {
class BuildingRepository;
class DeviceInterfaceAdapter;
class DeviceInterfaceRepository;
class PhysicalDeviceRepository;
class VirtualLightRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The gateway's DALI lines with their device counts: loads them, follows
/// running scans (publishing progress and, while a scan finds devices, that
/// the physical devices changed), reloads on the line commands' updates and
/// on every change of the building structure, and writes a line's bus power.
class GetDeviceInterfaceCubit : public core::StateHolder<GetDeviceInterfaceState>
{
public:
    struct Dependencies
    {
        std::shared_ptr<domain::DeviceInterfaceRepository> interfaces;
        std::shared_ptr<domain::DeviceInterfaceAdapter> adapter;
        std::shared_ptr<domain::BuildingRepository> buildings;
        std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices;
        std::shared_ptr<domain::VirtualLightRepository> virtualLights;
        /// A root-scope singleton that outlives the holder.
        core::EventBus *bus = nullptr;
    };

    explicit GetDeviceInterfaceCubit(Dependencies dependencies);
    ~GetDeviceInterfaceCubit() override;

    QCoro::Task<> loadDeviceInterfaces();
    /// Emits `reloading` and starts a full load without waiting for it.
    void reloadAllDeviceInterfaces();
    QCoro::Task<> reloadDeviceInterfacesById(std::vector<domain::DeviceInterface> lines);
    /// Follows the scan of each line, one after the other, until it ends.
    QCoro::Task<> checkScanProgresses(std::vector<domain::DeviceInterface> lines);
    QCoro::Task<> checkDetailedScanProgress(std::optional<domain::DeviceInterface> line);
    QCoro::Task<> stopDetailedScanProgresses();
    /// Writes the mode unless the line has it already, then re-reads the
    /// line. A failed write reaches the caller.
    QCoro::Task<> changePowerSupplyMode(domain::DaliBusPower mode, domain::DeviceInterface line);

    /// Stops the adapter's scan polling of the lines in use.
    void stopScanPolling();
    /// Stops the scan polling, then closes.
    QCoro::Task<> close() override;

private:
    QCoro::Task<> handleUpdateInProgress(UpdateStateValue<domain::DeviceInterface> event);
    QCoro::Task<> handleUpdateFinished(UpdateStateValue<domain::DeviceInterface> event);
    QCoro::Task<DeviceInterfaceStates>
    createDeviceInterfaceStates(std::vector<domain::DeviceInterface> lines);
    QCoro::Task<> follow(core::Stream<domain::DeviceInterface> snapshots);
    QCoro::Task<> followScan(domain::DeviceInterface line, bool detailed);
    DeviceInterfaceStates updateInUse(const domain::DeviceInterface &snapshot);
    void triggerReloadOfData(std::optional<domain::DeviceInterface> line);
    void emitLoaded(std::vector<DeviceInterfaceState> entries);
    void startFollowing(const std::vector<domain::DeviceInterface> &lines);

    Dependencies m_deps;
    core::AsyncMutex m_mutex;
    // Completed when the holder goes, so no scan follower waits forever.
    std::vector<core::Completer<>> m_followers;
};

} // namespace orbilume::application
