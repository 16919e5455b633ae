#pragma once

#include "device_interface.h"

#include "core/stream.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace orbilume::domain {

/// Commands on DALI lines: scans, Ethernet lines, bus power, broadcast
/// light values and coupler firmware. Failures reach the caller unchanged.
class DeviceInterfaceAdapter
{
public:
    virtual ~DeviceInterfaceAdapter() = default;

    virtual DeviceInterfaceAdapterState currentState() const = 0;
    /// Every state from now on.
    virtual core::Stream<DeviceInterfaceAdapterState> stateStream() const = 0;
    /// Starts a scan of that kind; after a full scan the line's cached
    /// devices are dropped and reloaded.
    virtual QCoro::Task<> startScan(DeviceInterface line, InterfaceScanType type) = 0;
    /// The line as it changes while its scan runs.
    virtual core::Stream<DeviceInterface> startDeviceScan(DeviceInterface line) = 0;
    virtual core::Stream<DeviceInterface> startDetailedDeviceScan(DeviceInterface line) = 0;
    virtual QCoro::Task<> stopDetailedDeviceScan() = 0;
    virtual void stopScans(const std::vector<DeviceInterface> &lines) = 0;
    /// Registers an Ethernet line; completes one second after the request.
    virtual QCoro::Task<> addDeviceInterfaceByIpMacAndLane(MAC mac, IP ip, DaliLane lane) = 0;
    virtual QCoro::Task<> markAsInUse(std::vector<DeviceInterface> lines) = 0;
    /// Releases each Ethernet line. A line without Ethernet details fails
    /// the call before anything is sent.
    virtual QCoro::Task<> markAsNotInUse(std::vector<DeviceInterface> lines) = 0;
    /// Sets the present on state and brightness on the line's broadcast
    /// light; nothing when the line has none.
    virtual QCoro::Task<> broadcastLightParameter(DeviceInterface line,
                                                  LightParameter parameter) = 0;
    virtual QCoro::Task<> updateDaliPowerSupplyMode(DeviceInterface line) = 0;
    virtual QCoro::Task<bool> isFirmwareUpdateAvailable() = 0;
    virtual QCoro::Task<> updateFirmwares() = 0;
    virtual core::Stream<DeviceInterfaceFirmwareUpdateProgress> updateProgress() = 0;
    virtual void stopUpdateProgress() = 0;
};

} // namespace orbilume::domain
