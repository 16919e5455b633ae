/*
 * Imitates the portal sign-in as a small state machine around `loginStored`.
 * processAuthCodeAndLogin sets it, logout clears it and getLoginStatus reports it; the other
 * answers come from independent fields. Failures go through failWith, whose place before or after
 * the state change decides what a failed call leaves behind.
 */
#pragma once

// The portal sign-in for tests and the walk: each answer is a field the
// test sets; a set error field makes that operation fail with it.

#include "domain/stored_credentials/qv_one_connection_adapter.h"
#include "domain/stored_credentials/qv_one_error.h"

#include <QStringList>

namespace orbilume::test {

class FakeQvOneConnectionAdapter final : public domain::QvOneConnectionAdapter
{
public:
    bool loginStored = false;
    bool online = true;
    bool autoLoginSucceeds = false;
    std::optional<domain::QvOneUserDetails> details = domain::QvOneUserDetails{
        QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("anna.berg@example.com")};
    std::optional<domain::QvOneError> signInFails;
    std::optional<domain::QvOneError> pingFails;
    std::optional<domain::QvOneError> logoutFails;
    QList<bool> logouts;

    QUrl getAuthorizationUri() override
    {
        return QUrl(QStringLiteral("https://portal.invalid/oauth/v2/authorize"));
    }
    /// The links of the sign-in under way.
    QStringList pendingLinks;

    bool isPendingSignInLink(QString link) const override { return pendingLinks.contains(link); }
    QCoro::Task<> processAuthCodeAndLogin(QString) override
    {
        // Comes before the change, so a failed sign-in leaves `loginStored` as it was.
        failWith(signInFails);
        loginStored = true;
        co_return;
    }
    QCoro::Task<std::optional<domain::QvOneUserDetails>> getLoggedInUserDetails() override
    {
        // Returning a copy keeps `details` intact for the next call, as co_return may move from
        // the member.
        std::optional<domain::QvOneUserDetails> copy = details;
        co_return copy;
    }
    QCoro::Task<bool> getLoginStatus() override { co_return loginStored; }
    QCoro::Task<bool> getPortalConnectionStatus() override
    {
        failWith(pingFails);
        co_return online;
    }
    // Reports the outcome only; a success here does not set `loginStored`.
    QCoro::Task<bool> performAutoLogin() override { co_return autoLoginSucceeds; }
    QCoro::Task<> logout(bool isOnline) override
    {
        logouts.append(isOnline);
        loginStored = false;
        // Thrown only after the call is logged and the login dropped, so a failed logout still
        // ends signed out.
        failWith(logoutFails);
        co_return;
    }
    QUrl getQvOnePortalUri() override { return QUrl(QStringLiteral("https://portal.invalid")); }

private:
    static void failWith(const std::optional<domain::QvOneError> &error)
    {
        if (error) {
            throw domain::QvOneException(*error);
        }
    }
};

} // namespace orbilume::test
