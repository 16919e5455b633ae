#pragma once

#include "periodic_timer.h"
#include "rest_device_scan_information_adapter.h"

#include "core/broadcast_channel.h"
#include "core/lifetime.h"
#include "core/ordered_map.h"
#include "core/stream.h"
#include "domain/device_interfaces/device_interface.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::core {
class Clock;
}

namespace orbilume::infrastructure {

class CachedDeviceRestApi;
class CachedSensorGroupRestApi;
class TaskModuleRestApi;

/// Follows the bus scans the gateway runs on its own. Every 3 s while any
/// interface is followed it reads the gateway's device scan and publishes
/// each followed interface with its fresh progress on that interface's
/// stream; once the gateway reports an interface's scan as ended, the stream
/// gets the interface with its final bus-scan values and closes, and the
/// device, task-module and sensor-group caches are refreshed. A second,
/// independent poller follows one interface in detail through its bus-scan
/// resource.
///
/// Ticks are not serialised; a tick's failure is logged and polling goes on.
/// Everything stops with the streamer.
class RestDeviceScanStreamer
{
public:
    static constexpr core::Milliseconds kPollPeriod{3000};

    /// `clock` must outlive the streamer (the program's clock).
    RestDeviceScanStreamer(std::shared_ptr<RestDeviceScanInformationAdapter> scanInformation,
                           std::shared_ptr<CachedDeviceRestApi> devices,
                           std::shared_ptr<TaskModuleRestApi> taskModules,
                           std::shared_ptr<CachedSensorGroupRestApi> sensorGroups,
                           core::Clock &clock);

    /// The scan stream of the interface; an interface already followed keeps
    /// its stream and the one handed in is ignored.
    core::Stream<domain::DeviceInterface> startDeviceScanStream(domain::DeviceInterface interface);
    /// No open stream exists for the interface.
    bool isStreamDone(const QString &interfaceId) const;
    /// Closes the streams of the interfaces, then refreshes the caches.
    QCoro::Task<> stopPollingDeviceInterfaces(std::vector<domain::DeviceInterface> interfaces);

    /// Follows one interface in detail; ends the stream of the one followed
    /// before.
    core::Stream<domain::DeviceInterface>
    startDetailedDeviceScanStream(domain::DeviceInterface interface);
    void stopDetailedDeviceScanStream();

private:
    using Channel = core::BroadcastChannel<domain::DeviceInterface>;

    QCoro::Task<> executeDeviceScanPoll();
    QCoro::Task<> finishScanForDeviceInterface(domain::DeviceInterface interface);
    QCoro::Task<> stopPolling();
    QCoro::Task<> refreshApis();
    QCoro::Task<> executeSingleDeviceScanPoll();

    std::shared_ptr<RestDeviceScanInformationAdapter> m_scanInformation;
    std::shared_ptr<CachedDeviceRestApi> m_devices;
    std::shared_ptr<TaskModuleRestApi> m_taskModules;
    std::shared_ptr<CachedSensorGroupRestApi> m_sensorGroups;
    core::Clock &m_clock;

    core::OrderedMap<QString, std::shared_ptr<Channel>> m_scanControllers;
    core::OrderedMap<QString, domain::DeviceInterface> m_polledInterfaces;
    std::optional<PeriodicTimer> m_pollTimer;
    std::optional<domain::DeviceInterface> m_detailedInterface;
    std::shared_ptr<Channel> m_detailedController;
    std::optional<PeriodicTimer> m_detailedTimer;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
