#pragma once

#include "domain/orbilume_system/firmware_version.h"

#include <QString>

namespace orbilume::infrastructure {

/// The addresses of the cloud portal and its account service, built from
/// their hosts (deployment settings).
class RestQuentaOneUri
{
public:
    RestQuentaOneUri(QString portalHost, QString accountHost);

    /// "https://" and the portal host, without a trailing "/".
    QString getPortal() const { return m_portal; }
    QString getAccount() const { return m_account; }
    QString oauth2v2() const;
    /// With the portal's own "?forcelogin=true".
    QString authorizationEndpoint() const;
    QString tokenV2() const;
    QString userStatus() const;
    QString logoutEndpoint() const;
    /// Empty for an unknown edition.
    QString remoteFirmwareVersion(domain::FirmwareEdition edition) const;
    QString remoteFirmwareDownload(domain::FirmwareEdition edition) const;

    /// "ubzo" for Wi-Fi, "premium" for premium, empty otherwise.
    static QString editionSegment(domain::FirmwareEdition edition);

private:
    QString m_portal;
    QString m_account;
};

} // namespace orbilume::infrastructure
