#pragma once

#include "domain/stored_credentials/secure_storage.h"

#include <QHash>
#include <QStringList>

#include <stdexcept>

namespace orbilume::test {

/// The secure store in memory: credentials by key, the other entries in
/// their own fields. `failWrites` makes every write and delete fail, as a
/// store without a secret service does.
///
/// Reads return a local copy, never a data member named in `co_return`:
/// g++ 12 moves from such a member, so the second read of the fake would
/// find it emptied.
class FakeSecureStorage final : public domain::SecureStorage
{
public:
    QHash<QString, domain::UserCredentials> credentials;
    std::optional<domain::OAuthTokens> tokens;
    std::optional<domain::QvOneUserDetails> userDetails;
    std::optional<QString> monitoringToken;
    bool failWrites = false;
    bool persistent = true;

    bool isPersistent() const override { return persistent; }

    QCoro::Task<> storeCredentialsForKey(domain::UserCredentials value, QString key) override
    {
        failIfAsked();
        credentials.insert(key, value);
        co_return;
    }
    QCoro::Task<std::optional<domain::UserCredentials>> getCredentialsForKey(QString key) override
    {
        const auto it = credentials.constFind(key);
        co_return it == credentials.constEnd() ? std::nullopt
                                               : std::optional<domain::UserCredentials>(*it);
    }
    QCoro::Task<> deleteCredentialsForKey(QString key) override
    {
        failIfAsked();
        credentials.remove(key);
        co_return;
    }
    QCoro::Task<> storeOAuthTokens(domain::OAuthTokens value) override
    {
        failIfAsked();
        tokens = value;
        co_return;
    }
    QCoro::Task<std::optional<domain::OAuthTokens>> getOAuthTokens() override
    {
        std::optional<domain::OAuthTokens> copy = tokens;
        co_return copy;
    }
    QCoro::Task<> removeOAuthTokens() override
    {
        failIfAsked();
        tokens.reset();
        co_return;
    }
    QCoro::Task<> storeQvOneUserDetails(domain::QvOneUserDetails value) override
    {
        failIfAsked();
        userDetails = value;
        co_return;
    }
    QCoro::Task<std::optional<domain::QvOneUserDetails>> getQvOneUserDetails() override
    {
        std::optional<domain::QvOneUserDetails> copy = userDetails;
        co_return copy;
    }
    QCoro::Task<> deleteQvOneUserDetails() override
    {
        failIfAsked();
        userDetails.reset();
        co_return;
    }
    QCoro::Task<> storeMonitoringCloudToken(QString token) override
    {
        failIfAsked();
        monitoringToken = token;
        co_return;
    }

private:
    void failIfAsked() const
    {
        if (failWrites) {
            throw std::runtime_error("The secure store refused the write");
        }
    }
};

} // namespace orbilume::test
