#pragma once

#include "quenta_one_api.h"
#include "rest_quenta_one_uri.h"

#include "core/lifetime.h"
#include "infrastructure/firmware_update/firmware_portal_api.h"

#include <memory>

namespace orbilume::infrastructure {

class OAuth2Caller;

/// The cloud portal's REST API over the shared portal client: the user
/// status, the reachability check, the sign-out, and the newest firmware of
/// each edition with its download.
class RestQuentaOneApi final : public QuentaOneApi, public FirmwarePortalApi
{
public:
    RestQuentaOneApi(std::shared_ptr<OAuth2Caller> caller, RestQuentaOneUri uris);

    QUrl getAuthorizationUri() override;
    bool isPendingSignInLink(QString link) const override;
    QCoro::Task<> extractAuthCodeAndLogin(QString link) override;
    domain::OAuthTokens getAccessAndRefreshToken() override;
    QCoro::Task<> createClientWithoutTokens() override;
    QCoro::Task<> createClientWithTokens(domain::OAuthTokens tokens) override;
    QCoro::Task<std::optional<domain::QvOneUserDetails>> getUserStatus() override;
    QCoro::Task<bool> pingQvOnePortal() override;
    QCoro::Task<> logout() override;
    void clearConfig() override;
    QUrl portalUri() const override;

    /// None for a status other than 200 or a null version; errors and an
    /// answer that is neither a text nor null reach the caller.
    QCoro::Task<std::optional<QString>>
    getFirmwareVersion(domain::FirmwareEdition edition) override;
    QCoro::Task<> downloadFirmware(domain::FirmwareEdition edition, QString targetFile,
                                   DownloadCallbacks callbacks) override;
    QCoro::Task<> cancelCurrentDownload() override;

private:
    std::shared_ptr<OAuth2Caller> m_caller;
    RestQuentaOneUri m_uris;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
