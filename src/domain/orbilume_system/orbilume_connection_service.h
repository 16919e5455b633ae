#pragma once

#include "orbilume_connection_adapter.h"

#include "core/broadcast_channel.h"
#include "core/lifetime.h"
#include "core/subscription.h"

#include <memory>
#include <optional>

namespace orbilume::domain {

/// The login service the connection state holder drives: forwards to the
/// adapter and relays its session errors on a channel made anew per login.
class OrbilumeConnectionService
{
public:
    explicit OrbilumeConnectionService(std::shared_ptr<OrbilumeConnectionAdapter> adapter);
    ~OrbilumeConnectionService();

    /// Sets up the session-error stream, then logs in. A refused input
    /// (`InputError`) cancels the session-error subscription before it is
    /// rethrown; other errors pass unchanged. A service released while the
    /// adapter works ends a refused login or a disconnect with
    /// `core::ObjectReleasedError`.
    QCoro::Task<Orbilume> connect(OrbilumeAddress address, Username username, Password password);
    QCoro::Task<> disconnect();
    QCoro::Task<> reconnect();
    std::optional<Orbilume> getCurrentOrbilume() const;

    /// Relays the current session-error channel (valid once `connect` or
    /// `setupSessionErrorStream` has run; empty before).
    core::Stream<SessionError> sessionErrorStream() const;
    void setupSessionErrorStream();
    QCoro::Task<> closeSessionErrorStream();

private:
    std::shared_ptr<OrbilumeConnectionAdapter> m_adapter;
    core::Subscription m_subscription;
    std::shared_ptr<core::BroadcastChannel<SessionError>> m_channel;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
