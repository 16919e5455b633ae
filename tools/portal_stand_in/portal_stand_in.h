#pragma once

#include "http_transport.h"
#include "oauth_authority.h"

#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace orbilume::tools {

/// The account that signs in on the authorization page.
struct PortalAccount
{
    QString firstName = QStringLiteral("Anna");
    QString lastName = QStringLiteral("Berg");
    QString userName = QStringLiteral("aberg");
    QString email = QStringLiteral("anna.berg@example.com");
};

/// The newest firmware of one edition: the version answer's JSON value (a
/// text, or null for none) and the archive the download serves.
struct PortalFirmware
{
    nlohmann::ordered_json version = nullptr;
    QByteArray archive;
};

/// How a portal stand-in is started.
struct PortalStandInOptions
{
    /// Must be a loopback address; `start` refuses any other.
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8444;
    PortalClient client;
    PortalAccount account;
    /// By edition segment of the firmware addresses ("ubzo", "premium").
    std::map<QString, PortalFirmware> firmware;
    /// Seconds an access token stays valid.
    qint64 accessTokenLifetime = 3600;
};

/// A stand-in for the maker's cloud portal, its account service and the
/// monitoring cloud, all on one loopback address over HTTPS with a
/// certificate made at start:
///
/// - "/oauth/v2/authorize": the authorization page, where the configured
///   account signs in at once; it redirects (302) to the client's registered
///   redirect address with a single-use code bound to the request's S256
///   challenge.
/// - "/oauth/v2/token": the code grant (the client authenticated with HTTP
///   Basic, the verifier checked against the challenge) and the refresh grant
///   (client credentials in the body or as Basic).
/// - "/api/v1/user/status", "/api/v1/<edition>/firmware/version" and
///   ".../download": the portal's resources, for a valid portal token.
/// - "/logout": the account service's sign-out.
/// - "/api/quenta-cloud-business-service/token/exchange" and
///   ".../orbilume/<serial>/register": the monitoring cloud's token exchange
///   (a portal token in, a monitoring token out) and the registration of a
///   gateway (200 with its password, 409 when known).
///
/// It links none of the client's code and works on JSON documents and
/// texts. Tests read its request log (with the headers) and turn its knobs.
class PortalStandIn : public QObject
{
    Q_OBJECT

public:
    explicit PortalStandIn(PortalStandInOptions options, QObject *parent = nullptr);
    ~PortalStandIn() override;

    /// False with `error` set when the address is no loopback address or the
    /// port cannot be bound.
    bool start(QString *error = nullptr);
    void stop();

    quint16 port() const { return m_transport.serverPort(); }
    /// "ADDRESS:PORT", the host setting that points the program here.
    QString host() const;
    QSslCertificate certificate() const { return m_transport.certificate(); }
    /// "listening https://ADDRESS:PORT sha256=FINGERPRINT".
    QString listeningLine() const;

    const std::vector<LoggedRequest> &requestLog() const { return m_transport.requestLog(); }
    void clearRequestLog() { m_transport.clearRequestLog(); }
    /// The requests whose path (without query) is `path`.
    std::vector<LoggedRequest> requestsTo(const QString &path) const;

    /// Answers every request for `path` (without query) with `status` and `body`.
    void setStatusOverride(const QString &path, int status, QByteArray body = {});
    void clearStatusOverrides() { m_overrides.clear(); }
    /// Requests are received and logged but never answered.
    void setSilent(bool silent) { m_transport.setSilent(silent); }
    void dropConnections(int count) { m_transport.dropConnections(count); }
    /// Firmware downloads go out without Content-Length.
    void setDownloadWithoutLength(bool without) { m_downloadWithoutLength = without; }
    void setFirmware(const QString &edition, PortalFirmware firmware);

    /// Every access token issued so far is refused from now on.
    void expireAccessTokens() { m_authority.expireAccessTokens(); }
    void revokeRefreshTokens() { m_authority.revokeRefreshTokens(); }
    /// Whether the monitoring cloud knows the gateway `serial`.
    bool isRegistered(const QString &serial) const { return m_registered.contains(serial); }
    /// The monitoring cloud knows `serial` from an earlier registration.
    void addRegistration(const QString &serial) { m_registered.insert(serial); }
    /// The password the registration of `serial` handed out.
    QString registrationPassword(const QString &serial) const;

    /// The S256 challenge of a verifier, for tests that compare.
    static QString challengeOf(const QString &verifier)
    {
        return OAuthAuthority::challengeOf(verifier);
    }

private:
    HttpAnswer answer(const LoggedRequest &request);
    HttpAnswer authorize(const LoggedRequest &request);
    HttpAnswer token(const LoggedRequest &request);
    /// The portal's own resources, after the bearer check.
    HttpAnswer portalResource(const LoggedRequest &request, const QString &path);
    HttpAnswer monitoring(const LoggedRequest &request, const QString &path);

    PortalStandInOptions m_options;
    OAuthAuthority m_authority;
    HttpTransport m_transport;
    std::map<QString, std::pair<int, QByteArray>> m_overrides;
    std::set<QString> m_registered;
    std::map<QString, QString> m_passwords;
    bool m_downloadWithoutLength = false;
};

} // namespace orbilume::tools
