#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <map>
#include <optional>

namespace orbilume::infrastructure {

/// Where the cloud services are and who the program is towards them: a
/// deployment setting, read at start (`readCloudSettingsFile`), never part of
/// the program's source. Hosts are "name" or "name:port", without scheme.
/// The client secret never reaches a log or a screen.
struct CloudSettings
{
    /// The program's redirect address for the portal's sign-in: its own URI
    /// scheme, which the desktop entry registers.
    static constexpr auto redirectUri = "orbilume://app/authorized";

    QString portalHost;
    QString accountHost;
    QString monitoringHost;
    /// 40 lower-case hexadecimal digits each.
    QString clientId;
    QString clientSecret;
    /// Certificates trusted beyond the system's authorities (a private
    /// authority of the deployment, or a stand-in's own certificate).
    QList<QSslCertificate> trustedCertificates;
    /// The maker's data-security web page, shown from the legal notice.
    QString privacyPolicyUrl;
    /// The quick guide's https address by language code ("de", "en", ...).
    std::map<QString, QString> quickGuideUrls;
};

/// Reads the settings from a JSON file: {"portalHost", "accountHost",
/// "monitoringHost", "clientId", "clientSecret", "privacyPolicyUrl" (an https
/// address), "quickGuideUrls": {language code: https address},
/// "trustedCertificates": [PEM
/// file paths, relative to the file]}. A missing file gives empty settings
/// (the portal then stays unreachable); a file that is unreadable or holds a
/// malformed value gives empty settings too, and `error` says why, never
/// quoting the secret.
CloudSettings readCloudSettingsFile(const QString &path, QString *error = nullptr);

/// Whether `host` is a host name or address with an optional port and
/// nothing else (no scheme, user, path or query).
bool isPlainHost(const QString &host);

} // namespace orbilume::infrastructure
