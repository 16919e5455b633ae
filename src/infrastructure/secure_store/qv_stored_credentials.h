#pragma once

#include "secret_store.h"

#include "core/lifetime.h"
#include "domain/stored_credentials/secure_storage.h"

#include <functional>
#include <memory>

namespace orbilume::infrastructure {

/// The program's `SecureStorage`: every record as JSON text in the
/// platform's secret store. A read whose key is missing or whose text is
/// unusable answers nothing and logs "E: " with the failure, never with the
/// stored text; failed writes and removals reach the caller.
class QvStoredCredentials : public domain::SecureStorage
{
public:
    explicit QvStoredCredentials(std::shared_ptr<SecretStore> store);

    QCoro::Task<> storeCredentialsForKey(domain::UserCredentials credentials, QString key) override;
    QCoro::Task<std::optional<domain::UserCredentials>> getCredentialsForKey(QString key) override;
    QCoro::Task<> deleteCredentialsForKey(QString key) override;

    QCoro::Task<> storeOAuthTokens(domain::OAuthTokens tokens) override;
    QCoro::Task<std::optional<domain::OAuthTokens>> getOAuthTokens() override;
    QCoro::Task<> removeOAuthTokens() override;

    QCoro::Task<> storeQvOneUserDetails(domain::QvOneUserDetails details) override;
    QCoro::Task<std::optional<domain::QvOneUserDetails>> getQvOneUserDetails() override;
    QCoro::Task<> deleteQvOneUserDetails() override;

    QCoro::Task<> storeMonitoringCloudToken(QString token) override;

    bool isPersistent() const override;

private:
    /// The decoded record under the key, or nothing (logged) when it is
    /// missing or unusable.
    template<typename T>
    QCoro::Task<std::optional<T>>
    readRecord(QString key, std::function<std::optional<T>(const QString &)> decode);

    std::shared_ptr<SecretStore> m_store;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
