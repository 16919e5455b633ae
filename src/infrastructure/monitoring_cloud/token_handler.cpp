#include "token_handler.h"

#include "domain/stored_credentials/secure_storage.h"

namespace orbilume::infrastructure {

QCoro::Task<std::optional<domain::OAuthTokens>> TokenHandler::getQvOneTokens()
{
    // The store outlives every caller; the pointer is copied before the wait.
    std::shared_ptr<domain::SecureStorage> storage = m_storage;
    auto reading = storage->getOAuthTokens();
    co_return co_await reading;
}

QCoro::Task<> TokenHandler::saveMonitoringCloudToken(QString token)
{
    std::shared_ptr<domain::SecureStorage> storage = m_storage;
    auto storing = storage->storeMonitoringCloudToken(std::move(token));
    co_await storing;
}

} // namespace orbilume::infrastructure
