/*
 * Stands in for the interface adapter in tests, which drive it from outside through its public
 * members. Values added to the channels reach whoever listens to the matching stream, while most
 * commands finish without effect. State is the exception to plain channel use: it is held as a
 * value as well and should change through setState(), which keeps value and stream together.
 */
#pragma once

#include "core/broadcast_channel.h"
#include "domain/device_interfaces/device_interface_adapter.h"

#include <utility>
#include <vector>

namespace orbilume::test {

/// An interface adapter whose commands do nothing but record the line
/// broadcasts; scans report through `lines`, the firmware through `progress`.
/// Tests override what they script.
class FakeDeviceInterfaceAdapter : public domain::DeviceInterfaceAdapter
{
public:
    domain::DeviceInterfaceAdapterState currentState() const override { return state; }
    core::Stream<domain::DeviceInterfaceAdapterState> stateStream() const override
    {
        return states.stream();
    }
    QCoro::Task<> startScan(domain::DeviceInterface, domain::InterfaceScanType) override
    {
        // The co_return makes this body a coroutine, so the caller gets a task that completes; an
        // empty body would return no task.
        co_return;
    }
    core::Stream<domain::DeviceInterface> startDeviceScan(domain::DeviceInterface) override
    {
        // Both kinds of device scan share this channel, so a line added by the test reaches the
        // listeners of either one.
        return lines.stream();
    }
    core::Stream<domain::DeviceInterface> startDetailedDeviceScan(domain::DeviceInterface) override
    {
        return lines.stream();
    }
    QCoro::Task<> stopDetailedDeviceScan() override { co_return; }
    void stopScans(const std::vector<domain::DeviceInterface> &) override {}
    QCoro::Task<> addDeviceInterfaceByIpMacAndLane(domain::MAC, domain::IP,
                                                   domain::DaliLane) override
    {
        co_return;
    }
    QCoro::Task<> markAsInUse(std::vector<domain::DeviceInterface>) override { co_return; }
    QCoro::Task<> markAsNotInUse(std::vector<domain::DeviceInterface>) override { co_return; }
    QCoro::Task<> broadcastLightParameter(domain::DeviceInterface line,
                                          domain::LightParameter parameter) override
    {
        // Only the id of the line is kept, which lets a test compare broadcasts without building a
        // whole interface.
        broadcasts.emplace_back(line.id(), parameter);
        co_return;
    }
    QCoro::Task<> updateDaliPowerSupplyMode(domain::DeviceInterface) override { co_return; }
    QCoro::Task<bool> isFirmwareUpdateAvailable() override { co_return false; }
    QCoro::Task<> updateFirmwares() override { co_return; }
    core::Stream<domain::DeviceInterfaceFirmwareUpdateProgress> updateProgress() override
    {
        return progress.stream();
    }
    void stopUpdateProgress() override {}

    void setState(domain::DeviceInterfaceAdapterState next)
    {
        // The value is stored before it is announced, so a listener that calls currentState() in
        // response reads the new state.
        state = next;
        states.add(next);
    }

    // Assigning this directly changes currentState() but tells no listener of stateStream().
    domain::DeviceInterfaceAdapterState state = domain::DeviceInterfaceAdapterState::idle;
    /// The line id and the parameter of each broadcast, in order.
    std::vector<std::pair<QString, domain::LightParameter>> broadcasts;
    core::BroadcastChannel<domain::DeviceInterfaceAdapterState> states;
    core::BroadcastChannel<domain::DeviceInterface> lines;
    core::BroadcastChannel<domain::DeviceInterfaceFirmwareUpdateProgress> progress;
};

} // namespace orbilume::test
