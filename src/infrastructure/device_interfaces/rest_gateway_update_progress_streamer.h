#pragma once

#include "periodic_timer.h"

#include "core/broadcast_channel.h"
#include "core/lifetime.h"
#include "core/ordered_map.h"
#include "core/stream.h"
#include "domain/device_interfaces/device_interface.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::core {
class Clock;
}

namespace orbilume::infrastructure {

/// Follows the firmware update of the DALI-over-Ethernet interfaces: every
/// 2 s it reads the update list and publishes how many of the interfaces that
/// had an update pending at `start` are done. An interface counts as updated
/// only once it has been seen disconnected and is then reported connected
/// with a successful update; polling stops at the first finished progress.
class RestGatewayUpdateProgressStreamer
{
public:
    static constexpr core::Milliseconds kPollPeriod{2000};

    /// `clock` must outlive the streamer (the program's clock).
    RestGatewayUpdateProgressStreamer(std::shared_ptr<IDeviceInterfaceRestApi> api,
                                      core::Clock &clock);

    /// Opens a new stream, notes the interfaces to update (an error of that
    /// read reaches the caller, and no polling starts), then polls.
    QCoro::Task<> start();
    void stop();
    /// The progress stream; none (a stream that never delivers) before
    /// `start` and after `stop`.
    core::Stream<domain::DeviceInterfaceFirmwareUpdateProgress> stream() const;
    bool isRunning() const { return m_progressController != nullptr; }
    domain::DeviceInterfaceFirmwareUpdateProgress lastProgress() const { return m_lastProgress; }

private:
    using Channel = core::BroadcastChannel<domain::DeviceInterfaceFirmwareUpdateProgress>;

    QCoro::Task<> collectGatewaysThatNeedUpdate();
    QCoro::Task<> executePoll();
    domain::DeviceInterfaceFirmwareUpdateProgress
    progressFromUpdateList(const dto::DaliEthernetInterfaceUpdateList &list);

    std::shared_ptr<IDeviceInterfaceRestApi> m_api;
    core::Clock &m_clock;
    std::shared_ptr<Channel> m_progressController;
    std::optional<PeriodicTimer> m_pollTimer;
    domain::DeviceInterfaceFirmwareUpdateProgress m_lastProgress;
    /// Interface name -> seen disconnected since `start`.
    core::OrderedMap<QString, bool> m_gatewaysToUpdate;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
