/*
 * Runs the sign-in life cycle by moving tokens and user details between the portal API, the secure
 * store and a copy in memory. An interactive sign-in stores the exchanged tokens; a later
 * automatic one reads them back, rebuilds the client and fetches fresh details. Methods that use
 * members after a wait take a lifetime token first and check it before they touch them again,
 * while those that copy the pointers they need go without.
 */
#include "rest_qv_one_connection_adapter.h"

#include "quenta_one_api.h"

#include "core/qv_logger.h"
#include "domain/stored_credentials/qv_one_error.h"
#include "domain/stored_credentials/secure_storage.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

[[noreturn]] void communicationError()
{
    throw domain::QvOneException(domain::QvOneError::communication);
}

} // namespace

RestQvOneConnectionAdapter::RestQvOneConnectionAdapter(
    std::shared_ptr<QuentaOneApi> api, std::shared_ptr<domain::SecureStorage> storage)
    : m_api(std::move(api))
    , m_storage(std::move(storage))
{}

QUrl RestQvOneConnectionAdapter::getAuthorizationUri()
{
    try {
        return m_api->getAuthorizationUri();
    } catch (const std::exception &) {
        communicationError();
    }
}

bool RestQvOneConnectionAdapter::isPendingSignInLink(QString link) const
{
    return m_api->isPendingSignInLink(std::move(link));
}

QCoro::Task<> RestQvOneConnectionAdapter::processAuthCodeAndLogin(QString link)
{
    auto alive = m_lifetime.token();
    try {
        auto exchanging = m_api->extractAuthCodeAndLogin(std::move(link));
        co_await exchanging;
        alive.ensure();
        // The tokens can be read only once the exchange has finished. A failure to store them is
        // reported as a communication error too.
        auto storing = m_storage->storeOAuthTokens(m_api->getAccessAndRefreshToken());
        co_await storing;
    } catch (const core::ObjectReleasedError &) {
        // A released adapter is passed on as such and not reported as a communication error.
        throw;
    } catch (const std::exception &) {
        communicationError();
    }
}

// Looks in memory first, then in the secure store, then asks the portal, and keeps what a later
// stage finds in the earlier ones. When the portal names no user nothing is kept, so the next call
// asks again. An error while reading the store lies outside the try block and reaches the caller
// unchanged.
QCoro::Task<std::optional<domain::QvOneUserDetails>>
RestQvOneConnectionAdapter::getLoggedInUserDetails()
{
    auto alive = m_lifetime.token();
    if (m_details) {
        // A copy: g++ 12 moves from a member named in co_return.
        std::optional<domain::QvOneUserDetails> cached = m_details;
        co_return cached;
    }
    auto reading = m_storage->getQvOneUserDetails();
    std::optional<domain::QvOneUserDetails> stored = co_await reading;
    alive.ensure();
    if (stored) {
        m_details = stored;
        co_return stored;
    }
    try {
        auto asking = m_api->getUserStatus();
        std::optional<domain::QvOneUserDetails> details = co_await asking;
        alive.ensure();
        if (details) {
            m_details = details;
            auto storing = m_storage->storeQvOneUserDetails(*details);
            co_await storing;
        }
        co_return details;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(QString::fromUtf8(error.what()), std::nullopt,
                                           u"qvOneRestApi"_s);
        communicationError();
    }
}

QCoro::Task<bool> RestQvOneConnectionAdapter::getLoginStatus()
{
    std::shared_ptr<domain::SecureStorage> storage = m_storage;
    auto reading = storage->getOAuthTokens();
    const std::optional<domain::OAuthTokens> tokens = co_await reading;
    // Stored tokens alone decide; the portal is not asked whether it still accepts them.
    co_return tokens.has_value();
}

QCoro::Task<bool> RestQvOneConnectionAdapter::getPortalConnectionStatus()
{
    return m_api->pingQvOnePortal();
}

QCoro::Task<bool> RestQvOneConnectionAdapter::performAutoLogin()
{
    auto alive = m_lifetime.token();
    auto reading = m_storage->getOAuthTokens();
    const std::optional<domain::OAuthTokens> tokens = co_await reading;
    alive.ensure();
    if (!tokens) {
        auto creating = m_api->createClientWithoutTokens();
        co_await creating;
        co_return false;
    }
    auto restoring = m_api->createClientWithTokens(*tokens);
    co_await restoring;
    alive.ensure();
    auto asking = m_api->getUserStatus();
    const std::optional<domain::QvOneUserDetails> details = co_await asking;
    alive.ensure();
    // None can mean an unreachable portal as well as an unnamed user, so this method leaves the
    // stored tokens and the rebuilt client in place.
    if (!details) {
        co_return false;
    }
    m_details = details;
    auto storing = m_storage->storeQvOneUserDetails(*details);
    co_await storing;
    co_return true;
}

QCoro::Task<> RestQvOneConnectionAdapter::logout(bool isOnline)
{
    // The cache is cleared and both pointers are copied before the first wait, so nothing after it
    // depends on this object. Stored data goes before the portal is asked, so a failed sign-out
    // there leaves neither tokens nor details behind.
    m_details.reset();
    std::shared_ptr<domain::SecureStorage> storage = m_storage;
    std::shared_ptr<QuentaOneApi> api = m_api;
    auto removingTokens = storage->removeOAuthTokens();
    co_await removingTokens;
    auto removingDetails = storage->deleteQvOneUserDetails();
    co_await removingDetails;
    if (!isOnline) {
        api->clearConfig();
        co_return;
    }
    try {
        auto signingOut = api->logout();
        co_await signingOut;
    } catch (const std::exception &) {
        communicationError();
    }
}

QUrl RestQvOneConnectionAdapter::getQvOnePortalUri()
{
    return m_api->portalUri();
}

} // namespace orbilume::infrastructure
