/*
 * Plays a gateway session without a network: the test places a gateway in `orbilume`,
 * currentOrbilume reports it and disconnect clears it. reconnect and the update methods do
 * nothing, so a gateway cleared by disconnect stays gone until the test sets one again.
 */
#pragma once

#include "core/broadcast_channel.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"

namespace orbilume::test {

/// A connection adapter holding a connected gateway set by the test; it
/// counts disconnects and refuses logins.
class FakeOrbilumeConnectionAdapter : public domain::OrbilumeConnectionAdapter
{
public:
    std::optional<domain::Orbilume> orbilume;
    int disconnects = 0;

    QCoro::Task<domain::Orbilume> connect(domain::OrbilumeAddress address,
                                          domain::Username username,
                                          domain::Password password) override
    {
        Q_UNUSED(address);
        Q_UNUSED(username);
        Q_UNUSED(password);
        throw domain::DomainErrorException(domain::DomainError::technicalError);
        // Not reached, yet needed: its co_return makes connect a coroutine, so the exception is
        // kept in the task and appears when that is awaited instead of at the call.
        co_return *orbilume;
    }
    QCoro::Task<> disconnect() override
    {
        ++disconnects;
        orbilume.reset();
        co_return;
    }
    QCoro::Task<> reconnect() override { co_return; }
    core::Stream<domain::SessionError> sessionErrorState() const override
    {
        return m_errors.stream();
    }
    void updateHostname(const QString &hostname) override { Q_UNUSED(hostname); }
    void updatePassword(const domain::Password &password) override { Q_UNUSED(password); }
    std::optional<domain::Orbilume> currentOrbilume() const override { return orbilume; }

private:
    // No method here sends on it, so the stream carries no errors.
    core::BroadcastChannel<domain::SessionError> m_errors;
};

} // namespace orbilume::test
