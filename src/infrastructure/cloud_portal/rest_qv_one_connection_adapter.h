#pragma once

#include "core/lifetime.h"
#include "domain/stored_credentials/qv_one_connection_adapter.h"

#include <memory>

namespace orbilume::domain {
class SecureStorage;
}

namespace orbilume::infrastructure {

class QuentaOneApi;

/// The sign-in life cycle over the portal's REST API: the tokens of an
/// interactive sign-in and the user's details go to the secure store, the
/// details are cached for the program's run.
class RestQvOneConnectionAdapter final : public domain::QvOneConnectionAdapter
{
public:
    RestQvOneConnectionAdapter(std::shared_ptr<QuentaOneApi> api,
                               std::shared_ptr<domain::SecureStorage> storage);

    QUrl getAuthorizationUri() override;
    bool isPendingSignInLink(QString link) const override;
    QCoro::Task<> processAuthCodeAndLogin(QString link) override;
    QCoro::Task<std::optional<domain::QvOneUserDetails>> getLoggedInUserDetails() override;
    QCoro::Task<bool> getLoginStatus() override;
    QCoro::Task<bool> getPortalConnectionStatus() override;
    QCoro::Task<bool> performAutoLogin() override;
    QCoro::Task<> logout(bool isOnline) override;
    QUrl getQvOnePortalUri() override;

private:
    std::shared_ptr<QuentaOneApi> m_api;
    std::shared_ptr<domain::SecureStorage> m_storage;
    std::optional<domain::QvOneUserDetails> m_details;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
