#pragma once

#include "domain/stored_credentials/oauth_tokens.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::domain {
class SecureStorage;
}

namespace orbilume::infrastructure {

/// The monitoring cloud's way to the stored tokens: the portal's, and the
/// exchanged monitoring-cloud token it keeps.
class TokenHandler
{
public:
    explicit TokenHandler(std::shared_ptr<domain::SecureStorage> storage)
        : m_storage(std::move(storage))
    {}

    QCoro::Task<std::optional<domain::OAuthTokens>> getQvOneTokens();
    QCoro::Task<> saveMonitoringCloudToken(QString token);

private:
    std::shared_ptr<domain::SecureStorage> m_storage;
};

} // namespace orbilume::infrastructure
