#pragma once

#include "qv_one_connection_state.h"

#include "core/clock.h"
#include "core/state_holder.h"
#include "core/subscription.h"

#include <QUrl>

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class QvOneConnectionAdapter;
}

namespace orbilume::application {

class DeepLinkListener;

/// Drives the sign-in to the cloud portal for the connection page and its
/// menu: the redirect link that brings the authorization code back, the
/// automatic sign-in from stored tokens, the status check and the sign-out.
/// Only the adapter's `QvOneException` becomes a state; other errors reach
/// the caller.
class QvOneConnectionCubit : public core::StateHolder<QvOneConnectionState>
{
public:
    /// The pause before the user's details follow a status check.
    static constexpr core::Milliseconds kDetailsPause{300};

    QvOneConnectionCubit(std::shared_ptr<domain::QvOneConnectionAdapter> adapter,
                         std::shared_ptr<DeepLinkListener> links, QString redirectUri,
                         core::Clock &clock);

    /// Listens for the redirect links (once; later calls do nothing).
    void subscribe();
    /// Signs in with the code of `link` when it is a redirect link with a code.
    QCoro::Task<> detectAuthCodeAndLoginByLink(QUrl link);
    QCoro::Task<> performAutoLogin();
    QCoro::Task<> checkLoginStatus();
    /// The address to open in the browser; none (and `error`) when it
    /// cannot be made.
    std::optional<QUrl> loadUrlWithAuthorizationCredentials();
    QCoro::Task<> logout(bool isOnline);
    QUrl getPortalUri();

private:
    std::shared_ptr<domain::QvOneConnectionAdapter> m_adapter;
    std::shared_ptr<DeepLinkListener> m_links;
    QString m_redirectUri;
    core::Clock &m_clock;
    core::Subscription m_linkSubscription;
    bool m_subscribed = false;
};

} // namespace orbilume::application
