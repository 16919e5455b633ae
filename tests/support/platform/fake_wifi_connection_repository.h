/*
 * Feeds hand-picked Wi-Fi statuses to code under test through one broadcast channel. Listening to
 * a stream from wifiConnectivityChanges posts an unknown status to the event loop and then
 * forwards what the channel delivers. A check counts itself and, with statusOnCheck set, publishes
 * that value before its task completes.
 */
#pragma once

#include "application/platform_interfaces/i_wifi_connection_repository.h"
#include "core/broadcast_channel.h"

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::test {

/// A Wi-Fi state that the test publishes with `publish`; each stream starts
/// with the unknown status like the real one.
class FakeWifiConnectionRepository final : public application::IWifiConnectionRepository
{
public:
    int subscribeCalls = 0;
    int triggerCalls = 0;
    /// Published by every `triggerCheck`, when set.
    std::optional<application::WifiConnectivityStatus> statusOnCheck;

    void publish(application::WifiConnectivityStatus status) { m_channel.add(std::move(status)); }

    core::Stream<application::WifiConnectivityStatus> wifiConnectivityChanges() override
    {
        auto stream = m_channel.stream();
        return core::Stream<application::WifiConnectivityStatus>(
            [stream](auto onData, auto onDone) {
                auto active = std::make_shared<bool>(true);
                // Posted rather than called directly, so a test has to run the event loop before
                // the unknown status arrives. The flag is read when the post runs, as the listener
                // may have cancelled by then.
                core::postToEventLoop([active, onData] {
                    if (*active) {
                        onData(application::WifiConnectivityStatus::unknown());
                    }
                });
                auto inner = std::make_shared<core::Subscription>(stream.listen(
                    [active, onData](const auto &status) {
                        if (*active) {
                            onData(status);
                        }
                    },
                    std::move(onDone)));
                // The posted status does not belong to the inner subscription, so cancelling that
                // alone would still let it through; clearing the flag stops it.
                return core::Subscription([active, inner] {
                    *active = false;
                    inner->cancel();
                });
            });
    }
    void subscribeToConnectivityChanges() override { ++subscribeCalls; }
    QCoro::Task<> triggerCheck() override
    {
        ++triggerCalls;
        if (statusOnCheck) {
            publish(*statusOnCheck);
        }
        co_return;
    }
    QCoro::Task<> dispose() override
    {
        auto closing = m_channel.close();
        co_await closing;
    }

private:
    core::BroadcastChannel<application::WifiConnectivityStatus> m_channel;
};

} // namespace orbilume::test
