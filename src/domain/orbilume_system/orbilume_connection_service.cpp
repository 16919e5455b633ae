#include "orbilume_connection_service.h"

#include "input_error.h"

namespace orbilume::domain {

OrbilumeConnectionService::OrbilumeConnectionService(
    std::shared_ptr<OrbilumeConnectionAdapter> adapter)
    : m_adapter(std::move(adapter))
{}

OrbilumeConnectionService::~OrbilumeConnectionService() = default;

QCoro::Task<Orbilume> OrbilumeConnectionService::connect(OrbilumeAddress address,
                                                         Username username, Password password)
{
    setupSessionErrorStream();
    // Keep the adapter alive for the whole call even if the service goes.
    auto adapter = m_adapter;
    std::optional<InputError> refused;
    try {
        co_return co_await adapter->connect(std::move(address), std::move(username),
                                            std::move(password));
    } catch (const InputError &error) {
        refused = error;
    }
    m_subscription.cancel();
    throw *refused;
}

QCoro::Task<> OrbilumeConnectionService::disconnect()
{
    auto adapter = m_adapter;
    co_await adapter->disconnect();
    co_await closeSessionErrorStream();
}

QCoro::Task<> OrbilumeConnectionService::reconnect()
{
    auto adapter = m_adapter;
    co_await adapter->reconnect();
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
    m_channel = channel;
    std::weak_ptr<core::BroadcastChannel<SessionError>> weak = channel;
    m_subscription = m_adapter->sessionErrorState().listen([weak](const SessionError &error) {
        if (auto target = weak.lock()) {
            target->add(error);
        }
    });
}

QCoro::Task<> OrbilumeConnectionService::closeSessionErrorStream()
{
    m_subscription.cancel();
    if (auto channel = m_channel) {
        co_await channel->close();
    }
}

} // namespace orbilume::domain
