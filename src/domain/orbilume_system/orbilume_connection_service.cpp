/*
 * Wraps the adapter's login, logout and reconnect, and relays its session errors through a channel
 * owned here. Each connect() replaces that channel before the login starts, and disconnect()
 * closes it after the adapter has finished. Coroutines that touch members after an await first
 * check through a lifetime token that the service still exists.
 */
#include "orbilume_connection_service.h"

#include "input_error.h"

namespace orbilume::domain {

OrbilumeConnectionService::OrbilumeConnectionService(
    std::shared_ptr<OrbilumeConnectionAdapter> adapter)
    : m_adapter(std::move(adapter))
{}

OrbilumeConnectionService::~OrbilumeConnectionService() = default;

QCoro::Task<Orbilume> OrbilumeConnectionService::connect(OrbilumeAddress address, Username username,
                                                         Password password)
{
    auto alive = m_lifetime.token();
    // Listening starts before the login, so errors reported while it runs are relayed too.
    setupSessionErrorStream();
    // Keep the adapter alive for the whole call even if the service goes.
    auto adapter = m_adapter;
    std::optional<InputError> refused;
    // The login runs as a named task: g++ 12 may destroy the temporaries of a
    // suspending full-expression twice.
    try {
        auto login = adapter->connect(std::move(address), std::move(username), std::move(password));
        Orbilume connected = co_await login;
        co_return connected;
    } catch (const InputError &error) {
        refused = error;
    }
    // The service may have been released during the await, so this check must come before
    // m_subscription is touched.
    alive.ensure();
    m_subscription.cancel();
    throw *refused;
}

QCoro::Task<> OrbilumeConnectionService::disconnect()
{
    auto alive = m_lifetime.token();
    auto adapter = m_adapter;
    auto disconnecting = adapter->disconnect();
    co_await disconnecting;
    // If the adapter's disconnect throws, this point is not reached and the error stream stays
    // open.
    alive.ensure();
    auto closing = closeSessionErrorStream();
    co_await closing;
}

QCoro::Task<> OrbilumeConnectionService::reconnect()
{
    auto adapter = m_adapter;
    auto reconnecting = adapter->reconnect();
    co_await reconnecting;
}

std::optional<Orbilume> OrbilumeConnectionService::getCurrentOrbilume() const
{
    return m_adapter->currentOrbilume();
}

core::Stream<SessionError> OrbilumeConnectionService::sessionErrorStream() const
{
    return m_channel ? m_channel->stream() : core::Stream<SessionError>();
}

void OrbilumeConnectionService::setupSessionErrorStream()
{
    auto channel = std::make_shared<core::BroadcastChannel<SessionError>>();
    // A stream obtained earlier belongs to the previous channel, so listeners must fetch
    // sessionErrorStream() again after each login.
    m_channel = channel;
    // The listener holds the channel weakly, so it does not prolong its life, and errors arriving
    // after its release are dropped.
    std::weak_ptr<core::BroadcastChannel<SessionError>> weak = channel;
    m_subscription = m_adapter->sessionErrorState().listen([weak](const SessionError &error) {
        if (auto target = weak.lock()) {
            target->add(error);
        }
    });
}

QCoro::Task<> OrbilumeConnectionService::closeSessionErrorStream()
{
    // Cancelling first keeps the listener from adding errors to a channel that is closing.
    m_subscription.cancel();
    if (auto channel = m_channel) {
        auto closing = channel->close();
        co_await closing;
    }
}

} // namespace orbilume::domain
