/*
 * Keeps credentials, tokens and user details as text records in a SecretStore, which decides where
 * they live. Storing turns a record into JSON text and writes it under its key; reading goes
 * through one shared helper that fetches and decodes. The two directions treat failures
 * differently: a failed write or removal reaches the caller, while a failed read is logged and
 * looks like a missing record.
 */
#include "qv_stored_credentials.h"

#include "stored_records_json.h"

#include "core/qv_logger.h"

namespace orbilume::infrastructure {

namespace {

void logReadFailure(const std::exception &error)
{
    core::QvLogger::instance().logData(QStringLiteral("E: ") + QString::fromUtf8(error.what()),
                                       core::LogLevel::exception);
}

} // namespace

QvStoredCredentials::QvStoredCredentials(std::shared_ptr<SecretStore> store)
    : m_store(std::move(store))
{}

// Callers get nothing in three cases they cannot tell apart: no record, a store that failed, and
// text that decode rejects. The last two leave a log entry if they came as an exception.
template<typename T>
QCoro::Task<std::optional<T>>
QvStoredCredentials::readRecord(QString key,
                                std::function<std::optional<T>(const QString &)> decode)
{
    auto alive = m_lifetime.token();
    std::optional<QString> text;
    try {
        auto reading = m_store->read(std::move(key));
        text = co_await reading;
    } catch (const core::ObjectReleasedError &) {
        // Has to stand before the general handler: a released object must end the coroutine, not
        // pass for a failed read.
        throw;
    } catch (const std::exception &error) {
        logReadFailure(error);
        co_return std::nullopt;
    }
    // Outside both try blocks, so that an error raised here is not logged as a read failure.
    alive.ensure();
    if (!text) {
        co_return std::nullopt;
    }
    try {
        co_return decode(*text);
    } catch (const std::exception &error) {
        logReadFailure(error);
        co_return std::nullopt;
    }
}

QCoro::Task<> QvStoredCredentials::storeCredentialsForKey(domain::UserCredentials credentials,
                                                          QString key)
{
    auto writing = m_store->write(std::move(key), toJsonText(credentials));
    co_await writing;
}

QCoro::Task<std::optional<domain::UserCredentials>>
QvStoredCredentials::getCredentialsForKey(QString key)
{
    // T is named explicitly because it cannot be deduced from a function passed as std::function.
    auto reading = readRecord<domain::UserCredentials>(std::move(key), userCredentialsFromJsonText);
    std::optional<domain::UserCredentials> credentials = co_await reading;
    co_return credentials;
}

QCoro::Task<> QvStoredCredentials::deleteCredentialsForKey(QString key)
{
    auto removing = m_store->remove(std::move(key));
    co_await removing;
}

QCoro::Task<> QvStoredCredentials::storeOAuthTokens(domain::OAuthTokens tokens)
{
    // There is a single key for the OAuth tokens, unlike the credentials, whose key the caller
    // picks.
    auto writing = m_store->write(oauthTokensKey(), toJsonText(tokens));
    co_await writing;
}

QCoro::Task<std::optional<domain::OAuthTokens>> QvStoredCredentials::getOAuthTokens()
{
    auto reading = readRecord<domain::OAuthTokens>(oauthTokensKey(), oauthTokensFromJsonText);
    std::optional<domain::OAuthTokens> tokens = co_await reading;
    co_return tokens;
}

QCoro::Task<> QvStoredCredentials::removeOAuthTokens()
{
    auto removing = m_store->remove(oauthTokensKey());
    co_await removing;
}

QCoro::Task<> QvStoredCredentials::storeQvOneUserDetails(domain::QvOneUserDetails details)
{
    auto writing = m_store->write(qvOneUserDetailsKey(), toJsonText(details));
    co_await writing;
}

QCoro::Task<std::optional<domain::QvOneUserDetails>> QvStoredCredentials::getQvOneUserDetails()
{
    auto reading =
        readRecord<domain::QvOneUserDetails>(qvOneUserDetailsKey(), qvOneUserDetailsFromJsonText);
    std::optional<domain::QvOneUserDetails> details = co_await reading;
    co_return details;
}

QCoro::Task<> QvStoredCredentials::deleteQvOneUserDetails()
{
    auto removing = m_store->remove(qvOneUserDetailsKey());
    co_await removing;
}

QCoro::Task<> QvStoredCredentials::storeMonitoringCloudToken(QString token)
{
    // The token is written as it is, without the JSON form of the other records.
    auto writing = m_store->write(monitoringCloudTokenKey(), std::move(token));
    co_await writing;
}

bool QvStoredCredentials::isPersistent() const
{
    // False for the in-memory store, whose entries end with the program.
    return m_store->isPersistent();
}

} // namespace orbilume::infrastructure
