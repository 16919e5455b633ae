/*
 * Translates the portal adapter's sign-in, status and sign-out calls into states for the
 * connection page. Sign-in starts either from a redirect link, received after subscribe(), or from
 * performAutoLogin(), which falls back to checkLoginStatus() when it signs nobody in. The
 * coroutines take a lifetime token before their first wait and check it after each wait on the
 * adapter or clock, before they emit again. An adapter exception ends in an error state, and only
 * the status check tells a necessary new sign-in apart.
 */
#include "qv_one_connection_cubit.h"

#include "application/platform_interfaces/deep_link_listener.h"
#include "core/qv_logger.h"
#include "domain/stored_credentials/qv_one_connection_adapter.h"
#include "domain/stored_credentials/qv_one_error.h"

using namespace Qt::StringLiterals;

namespace orbilume::application {

using Kind = QvOneConnectionState::Kind;

QvOneConnectionCubit::QvOneConnectionCubit(std::shared_ptr<domain::QvOneConnectionAdapter> adapter,
                                           std::shared_ptr<DeepLinkListener> links,
                                           QString redirectUri, core::Clock &clock)
    : core::StateHolder<QvOneConnectionState>(QvOneConnectionState::of(Kind::loggedOut))
    , m_adapter(std::move(adapter))
    , m_links(std::move(links))
    , m_redirectUri(std::move(redirectUri))
    , m_clock(clock)
{}

void QvOneConnectionCubit::subscribe()
{
    // Without a link listener nothing is marked as subscribed, and sign-in by link is simply
    // unavailable.
    if (m_subscribed || !m_links) {
        return;
    }
    m_subscribed = true;
    auto alive = lifetime().token();
    m_linkSubscription =
        m_links->subscribe({QUrl(m_redirectUri), this, [this, alive](QUrl link) -> QCoro::Task<> {
                                // The listener may call after this object is gone, so the token is
                                // tested before any member is used.
                                if (!alive) {
                                    co_return;
                                }
                                auto signingIn = detectAuthCodeAndLoginByLink(std::move(link));
                                co_await signingIn;
                            }});
}

QCoro::Task<> QvOneConnectionCubit::detectAuthCodeAndLoginByLink(QUrl link)
{
    auto alive = lifetime().token();
    // Never the link itself: it carries the code.
    core::QvLogger::instance().logData(u"detectAuthCodeAndLoginByLink"_s, core::LogLevel::verbose,
                                       u"communication"_s);
    // The encoded form keeps escapes as they are: a %2F inside a parameter reaches the adapter as
    // %2F and not as a slash.
    const QString text = link.toString(QUrl::FullyEncoded);
    // The local pointer keeps the adapter alive while its coroutine runs, even if this object is
    // destroyed during the wait.
    std::shared_ptr<domain::QvOneConnectionAdapter> adapter = m_adapter;
    // A link of another (or no) sign-in is left alone: taking it would use
    // up the pending sign-in, whose own link would then fail.
    if (!adapter->isPendingSignInLink(text)) {
        core::QvLogger::instance().logData(u"Ignored a sign-in link of no pending sign-in"_s,
                                           core::LogLevel::info, u"communication"_s);
        co_return;
    }
    emit(QvOneConnectionState::of(Kind::loggingIn));
    try {
        auto signingIn = adapter->processAuthCodeAndLogin(text);
        co_await signingIn;
        alive.ensure();
        // The sign-in is shown at once, without the user; a second state adds the details when
        // they have been read.
        emit(QvOneConnectionState::loggedIn(true, std::nullopt));
        auto reading = adapter->getLoggedInUserDetails();
        std::optional<domain::QvOneUserDetails> details = co_await reading;
        alive.ensure();
        emit(QvOneConnectionState::loggedIn(true, std::move(details)));
    } catch (const domain::QvOneException &) {
        // The exception can arrive after a wait, so the token is checked here too before the state
        // is touched.
        alive.ensure();
        emit(QvOneConnectionState::of(Kind::error));
    }
}

QCoro::Task<> QvOneConnectionCubit::performAutoLogin()
{
    auto alive = lifetime().token();
    emit(QvOneConnectionState::of(Kind::loggingIn));
    std::shared_ptr<domain::QvOneConnectionAdapter> adapter = m_adapter;
    bool signedIn = false;
    try {
        auto signingIn = adapter->performAutoLogin();
        signedIn = co_await signingIn;
        alive.ensure();
        // A false result is not an error. It leaves the block, and checkLoginStatus() then decides
        // between signed out and signed in.
        if (signedIn) {
            auto reading = adapter->getLoggedInUserDetails();
            std::optional<domain::QvOneUserDetails> details = co_await reading;
            alive.ensure();
            emit(QvOneConnectionState::loggedIn(true, std::move(details)));
            co_return;
        }
    } catch (const domain::QvOneException &) {
        alive.ensure();
        emit(QvOneConnectionState::of(Kind::error));
        co_return;
    }
    // This runs outside the try block because checkLoginStatus() handles the adapter's exceptions
    // itself and can report reLoginNecessary, which the handler above would not.
    auto checking = checkLoginStatus();
    co_await checking;
}

QCoro::Task<> QvOneConnectionCubit::checkLoginStatus()
{
    auto alive = lifetime().token();
    std::shared_ptr<domain::QvOneConnectionAdapter> adapter = m_adapter;
    try {
        auto reading = adapter->getLoginStatus();
        const bool stored = co_await reading;
        alive.ensure();
        // With no stored sign-in there is nothing to ask the portal, so the check ends here.
        if (!stored) {
            emit(QvOneConnectionState::of(Kind::loggedOut));
            co_return;
        }
        auto pinging = adapter->getPortalConnectionStatus();
        const bool online = co_await pinging;
        alive.ensure();
        // A state that is already signed in stays for now, so that known user details do not
        // vanish in between. If it says online and the ping fails, it turns offline only with the
        // last emit, after the details and the 300 ms pause.
        if (state().kind != Kind::loggedIn) {
            emit(QvOneConnectionState::loggedIn(online, std::nullopt));
        }
        auto detailing = adapter->getLoggedInUserDetails();
        std::optional<domain::QvOneUserDetails> details = co_await detailing;
        alive.ensure();
        auto pause = m_clock.delay(kDetailsPause);
        co_await pause;
        alive.ensure();
        emit(QvOneConnectionState::loggedIn(online, std::move(details)));
    } catch (const domain::QvOneException &error) {
        alive.ensure();
        // Only this one error asks the user to sign in anew; the others give the general error
        // state.
        emit(QvOneConnectionState::of(error.error == domain::QvOneError::reLoginNecessary
                                          ? Kind::reLoginNecessary
                                          : Kind::error));
    }
}

std::optional<QUrl> QvOneConnectionCubit::loadUrlWithAuthorizationCredentials()
{
    // Success leaves the state alone: loggingIn follows only when the redirect link comes back.
    try {
        return m_adapter->getAuthorizationUri();
    } catch (const domain::QvOneException &) {
        emit(QvOneConnectionState::of(Kind::error));
        return std::nullopt;
    }
}

QCoro::Task<> QvOneConnectionCubit::logout(bool isOnline)
{
    auto alive = lifetime().token();
    // Published before the adapter is called, so the page shows the sign-out while it runs.
    emit(QvOneConnectionState::of(Kind::loggingOut));
    std::shared_ptr<domain::QvOneConnectionAdapter> adapter = m_adapter;
    try {
        auto signingOut = adapter->logout(isOnline);
        co_await signingOut;
        alive.ensure();
        emit(QvOneConnectionState::of(Kind::loggedOut));
    } catch (const domain::QvOneException &) {
        alive.ensure();
        emit(QvOneConnectionState::of(Kind::error));
    }
}

QUrl QvOneConnectionCubit::getPortalUri()
{
    return m_adapter->getQvOnePortalUri();
}

} // namespace orbilume::application
