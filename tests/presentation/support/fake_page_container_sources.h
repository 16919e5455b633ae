/*
 * Plays the session behind a page container: pages read their answers from public fields that the
 * test fills, and their requests come back as flags and counters there. A changed field alone
 * wakes no listener; the test has to add to a channel or call emitError.
 */
#pragma once

#include "core/broadcast_channel.h"
#include "presentation/kit/page/page_container_sources.h"

namespace orbilume::presentation::test {

/// The session's state holders as a page container sees them.
class FakeSources final : public PageContainerSources
{
public:
    core::Stream<WifiConnectionState> wifiChanges() const override { return wifi.stream(); }
    core::Stream<int> stateChanges() const override { return changes.stream(); }
    std::optional<domain::SessionError> sessionError() const override { return error; }
    bool isForeignConfigurationHintDismissed() const override { return hintDismissed; }
    void dismissForeignConfigurationHint() override { hintDismissed = true; }
    void dismissEventSocketHint() override { ++socketHintsDismissed; }
    std::optional<ConnectedOrbilumeInfo> orbilumeInfo() const override { return info; }
    void resetOrbilumeInfo() override { info.reset(); }
    bool isPlugAndPlayRemoved() const override { return plugAndPlayRemoved; }
    void disconnect() override { ++disconnects; }
    void reconnect() override { ++reconnects; }

    /// Sets the session error and lets the pages handle the states again.
    void emitError(domain::ErrorLevel level, domain::ErrorGroup group,
                   std::optional<domain::CommunicationError> kind)
    {
        // Set before the signal, so a page that reacts by calling sessionError() finds the new
        // error.
        error = domain::SessionError{level, group, kind};
        // The number is a mere pulse, since the error itself is read through sessionError().
        changes.add(0);
    }

    core::BroadcastChannel<WifiConnectionState> wifi;
    core::BroadcastChannel<int> changes;
    std::optional<domain::SessionError> error;
    bool hintDismissed = false;
    std::optional<ConnectedOrbilumeInfo> info;
    bool plugAndPlayRemoved = false;
    int disconnects = 0;
    int socketHintsDismissed = 0;
    int reconnects = 0;
};

} // namespace orbilume::presentation::test
