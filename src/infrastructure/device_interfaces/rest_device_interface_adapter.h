#pragma once

#include "rest_device_scan_streamer.h"
#include "rest_gateway_update_progress_streamer.h"

#include "core/broadcast_channel.h"
#include "core/lifetime.h"
#include "core/subscription.h"
#include "domain/device_interfaces/device_interface_adapter.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"

#include <map>
#include <memory>

namespace orbilume::core {
class Clock;
}

namespace orbilume::infrastructure {

class CachedDeviceRestApi;
class CachedGroupRestApi;
class CachedSceneRestApi;
class CachedSensorGroupRestApi;
class StructureRestApi;
class TaskModuleRestApi;

/// Carries out the commands on DALI interfaces and their lines: bus scans
/// with their progress, taking Ethernet lanes into and out of use, bus
/// power, switching or dimming a whole line through its broadcast light,
/// and the firmware update of the Ethernet interfaces. Its state tells
/// whether a scan or an update runs; each event sets its state, whatever the
/// state was. REST failures reach the caller; a state set before a failing
/// call stays.
class RestDeviceInterfaceAdapter final : public domain::DeviceInterfaceAdapter
{
public:
    /// How long after a full scan or a release of lanes the structures and
    /// task modules are read again.
    static constexpr core::Milliseconds kReloadDelay{2000};
    /// How long a lane added by hand gets to connect before the call returns.
    static constexpr core::Milliseconds kAddedInterfaceSettleTime{1000};

    /// `clock` must outlive the adapter (the program's clock).
    RestDeviceInterfaceAdapter(std::shared_ptr<IDeviceInterfaceRestApi> interfaces,
                               std::shared_ptr<CachedDeviceRestApi> devices,
                               std::shared_ptr<CachedGroupRestApi> groups,
                               std::shared_ptr<TaskModuleRestApi> taskModules,
                               std::shared_ptr<CachedSensorGroupRestApi> sensorGroups,
                               std::shared_ptr<CachedSceneRestApi> scenes,
                               std::shared_ptr<RestDeviceScanStreamer> scanStreamer,
                               std::shared_ptr<StructureRestApi> structures, core::Clock &clock);

    core::Stream<domain::DeviceInterfaceAdapterState> stateStream() const override;
    domain::DeviceInterfaceAdapterState currentState() const override { return m_currentState; }

    QCoro::Task<> startScan(domain::DeviceInterface line, domain::InterfaceScanType type) override;
    core::Stream<domain::DeviceInterface> startDeviceScan(domain::DeviceInterface line) override;
    core::Stream<domain::DeviceInterface>
    startDetailedDeviceScan(domain::DeviceInterface line) override;
    QCoro::Task<> stopDetailedDeviceScan() override;
    void stopScans(const std::vector<domain::DeviceInterface> &lines) override;
    QCoro::Task<> addDeviceInterfaceByIpMacAndLane(domain::MAC mac, domain::IP ip,
                                                   domain::DaliLane lane) override;
    /// Every line must be an Ethernet lane; otherwise nothing is sent and
    /// the call fails with `DomainErrorException(wrongConfiguration)`.
    QCoro::Task<> markAsInUse(std::vector<domain::DeviceInterface> lines) override;
    QCoro::Task<> markAsNotInUse(std::vector<domain::DeviceInterface> lines) override;
    QCoro::Task<> broadcastLightParameter(domain::DeviceInterface line,
                                          domain::LightParameter parameter) override;
    QCoro::Task<> updateDaliPowerSupplyMode(domain::DeviceInterface line) override;
    QCoro::Task<bool> isFirmwareUpdateAvailable() override;
    QCoro::Task<> updateFirmwares() override;
    core::Stream<domain::DeviceInterfaceFirmwareUpdateProgress> updateProgress() override;
    void stopUpdateProgress() override;

private:
    void setCurrentState(domain::DeviceInterfaceAdapterState state);
    QCoro::Task<> reloadAfterDelay();
    /// Sets `idle` at the first value with an inactive scan, then lets go.
    void waitForDeviceScanStream(const core::Stream<domain::DeviceInterface> &stream);
    /// Sets `idle` and drops the device caches at the first finished progress.
    void waitForFirmwareUpdate(
        const core::Stream<domain::DeviceInterfaceFirmwareUpdateProgress> &stream);

    std::shared_ptr<IDeviceInterfaceRestApi> m_interfaces;
    std::shared_ptr<CachedDeviceRestApi> m_devices;
    std::shared_ptr<CachedGroupRestApi> m_groups;
    std::shared_ptr<TaskModuleRestApi> m_taskModules;
    std::shared_ptr<CachedSensorGroupRestApi> m_sensorGroups;
    std::shared_ptr<CachedSceneRestApi> m_scenes;
    std::shared_ptr<RestDeviceScanStreamer> m_scanStreamer;
    std::shared_ptr<StructureRestApi> m_structures;
    core::Clock &m_clock;

    core::BroadcastChannel<domain::DeviceInterfaceAdapterState> m_stateController;
    domain::DeviceInterfaceAdapterState m_currentState = domain::DeviceInterfaceAdapterState::idle;
    std::unique_ptr<RestGatewayUpdateProgressStreamer> m_gatewayUpdateProgressStreamer;
    /// The watchers of scan streams, by a running number, and of the update.
    std::map<quint64, core::Subscription> m_scanWatchers;
    quint64 m_nextWatcher = 0;
    core::Subscription m_updateWatcher;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
