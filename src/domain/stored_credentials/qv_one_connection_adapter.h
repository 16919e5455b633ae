#pragma once

#include "qv_one_user_details.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <optional>

namespace orbilume::domain {

/// The sign-in to the cloud portal: the tokens and the user kept in the
/// secure store, the automatic sign-in at start, and the sign-out. Every
/// failure is a `QvOneException`: `communication`, or `reLoginNecessary`
/// when the portal refuses the stored sign-in.
class QvOneConnectionAdapter
{
public:
    virtual ~QvOneConnectionAdapter() = default;

    /// The portal's authorization address, a fresh one each time.
    virtual QUrl getAuthorizationUri() = 0;
    /// Whether `link` is the redirect of the sign-in under way; any other
    /// link is to be ignored, so that it does not use up that sign-in.
    virtual bool isPendingSignInLink(QString link) const = 0;
    /// Exchanges the code of the redirect `link` and stores the tokens.
    virtual QCoro::Task<> processAuthCodeAndLogin(QString link) = 0;
    /// The cached details, else the stored ones, else the portal's.
    virtual QCoro::Task<std::optional<QvOneUserDetails>> getLoggedInUserDetails() = 0;
    /// Whether a sign-in is stored.
    virtual QCoro::Task<bool> getLoginStatus() = 0;
    /// Whether the portal accepts the client.
    virtual QCoro::Task<bool> getPortalConnectionStatus() = 0;
    /// Rebuilds the client from stored tokens; true when the portal then
    /// names the user.
    virtual QCoro::Task<bool> performAutoLogin() = 0;
    /// Forgets the sign-in; with `isOnline` the account service signs out too.
    virtual QCoro::Task<> logout(bool isOnline) = 0;
    virtual QUrl getQvOnePortalUri() = 0;
};

} // namespace orbilume::domain
