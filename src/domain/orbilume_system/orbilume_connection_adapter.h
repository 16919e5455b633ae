#pragma once

#include "communication_error.h"
#include "credentials.h"
#include "orbilume.h"
#include "orbilume_address.h"

#include "core/stream.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::domain {

/// Logs in to a gateway and keeps the connected gateway object current.
class OrbilumeConnectionAdapter
{
public:
    virtual ~OrbilumeConnectionAdapter() = default;

    /// Logs in and answers the connected gateway. Throws `InputError`
    /// (wrong address or password, with the wait time),
    /// `ConnectionErrorException` or `DomainErrorException`.
    virtual QCoro::Task<Orbilume> connect(OrbilumeAddress address, Username username,
                                          Password password) = 0;
    virtual QCoro::Task<> disconnect() = 0;
    virtual QCoro::Task<> reconnect() = 0;
    virtual core::Stream<SessionError> sessionErrorState() const = 0;
    /// The connected gateway object takes the new host name.
    virtual void updateHostname(const QString &hostname) = 0;
    /// Request signing and the gateway object take the new password.
    virtual void updatePassword(const Password &password) = 0;
    virtual std::optional<Orbilume> currentOrbilume() const = 0;
};

/// Finds gateways in the local network.
class OrbilumeDiscoveryAdapter
{
public:
    virtual ~OrbilumeDiscoveryAdapter() = default;

    virtual QCoro::Task<> start() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual core::Stream<DiscoveryStatus> status() const = 0;
    virtual QList<OrbilumeAdvertisement> discoveredOrbilumes() const = 0;
};

} // namespace orbilume::domain
