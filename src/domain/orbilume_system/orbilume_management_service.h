#pragma once

#include "credentials.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::domain {

class OrbilumeConnectionAdapter;
class OrbilumeManagementAdapter;

/// Resets the connected gateway to its factory settings.
class OrbilumeManagementService
{
public:
    OrbilumeManagementService(std::shared_ptr<OrbilumeConnectionAdapter> connection,
                              std::shared_ptr<OrbilumeManagementAdapter> management);

    /// Only when `password` is the session user's password; otherwise nothing
    /// is sent. Resets the gateway, then disconnects. Every failure on the
    /// way, the wrong password included, is `DomainErrorException(unknown)`.
    QCoro::Task<> resetOrbilumeToFactorySettings(Password password);

private:
    std::shared_ptr<OrbilumeConnectionAdapter> m_connection;
    std::shared_ptr<OrbilumeManagementAdapter> m_management;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
