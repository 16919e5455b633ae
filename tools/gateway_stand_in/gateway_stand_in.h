#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSslServer;
class QTcpSocket;

namespace orbilume::tools {

/// The hardware the stand-in pretends to be.
enum class GatewayVariant
{
    /// The Wi-Fi edition: a MAC address as serial number and id, a hotspot
    /// with a name.
    wifi,
    /// The Wi-Fi edition without Wi-Fi: its hotspot has no name.
    lan,
    /// The premium edition: a UUID as serial number and id, an empty
    /// base-board revision, no hotspot.
    premium,
};

/// How a stand-in gateway is started.
struct GatewayStandInOptions
{
    /// Must be a loopback address; `start` refuses any other.
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8443;
    /// The administrator's password, the key every request is signed with.
    QString password;
    /// The resource tree: a JSON object from resource path ("rest/system")
    /// to that resource's JSON document. Empty means the built-in demo site.
    nlohmann::ordered_json fixture;
    /// The change counter before the first write.
    qint64 initialChangeCounter = 1;
    /// Which gateway the system resources ("rest/system/...") describe.
    GatewayVariant variant = GatewayVariant::wifi;
    /// Whether "rest/system/network/ethernet" exists.
    bool ethernet = true;
};

/// One user account of the stand-in.
struct StandInUser
{
    QString password;
    bool superUser = false;
    QStringList accessList;
};

/// One request as the stand-in received it.
struct LoggedRequest
{
    QByteArray method;
    /// The request target exactly as it came over the wire ("/rest?username=...").
    QByteArray target;
    QByteArray body;
    QDateTime received;
};

/// A stand-in for the gateway's REST interface: HTTP/1.1 over TLS with a
/// certificate it makes itself, a signature check of every request against
/// the raw request target and body, an in-memory resource tree of JSON
/// documents, and the "changecounter" and "lastchangeby" headers on every
/// answer. Tests read what it received and turn its fault knobs.
///
/// It shares no code with the client on purpose: a signing or encoding bug of
/// the client must not be mirrored here and cancel itself out.
class GatewayStandIn : public QObject
{
    Q_OBJECT

public:
    explicit GatewayStandIn(GatewayStandInOptions options, QObject *parent = nullptr);
    ~GatewayStandIn() override;

    /// Makes the certificate and starts listening; false with `error` set
    /// when the address is no loopback address or the port cannot be bound.
    bool start(QString *error = nullptr);
    void stop();

    QHostAddress address() const { return m_options.address; }
    quint16 port() const;
    QSslCertificate certificate() const { return m_certificate; }
    /// SHA-256 of the certificate's DER form, lower-case hex.
    QString fingerprint() const;
    /// "listening https://ADDRESS:PORT sha256=FINGERPRINT".
    QString listeningLine() const;

    std::vector<LoggedRequest> requestLog() const { return m_log; }
    void clearRequestLog() { m_log.clear(); }
    /// The highest number of requests received and not yet answered at once.
    int maxRequestsInFlight() const { return m_maxInFlight; }
    qint64 changeCounter() const { return m_changeCounter; }
    QString lastChangeBy() const { return m_lastChangeBy; }
    /// The current document at `path`, or nothing.
    std::optional<nlohmann::ordered_json> resource(const QString &path) const;
    /// Puts `document` at `path`, replacing what was there.
    void setResource(const QString &path, nlohmann::ordered_json document);
    void removeResource(const QString &path);

    /// Adds (or replaces) a user who may sign requests with `password`.
    /// "administrator" is always there, as the super user, with the
    /// password of the options.
    void addUser(const QString &name, const QString &password, bool superUser = false,
                 QStringList accessList = {});
    std::optional<StandInUser> user(const QString &name) const;
    /// The wait in seconds that the answer to a refused request asks for.
    void setLockoutSeconds(int seconds) { m_lockoutSeconds = seconds; }

    /// The system resources of a gateway variant reached at `address`.
    static nlohmann::ordered_json systemSite(GatewayVariant variant, bool ethernet,
                                             const QHostAddress &address);
    /// The serial number of a variant: a UUID for premium, a MAC address otherwise.
    static QString serialNumber(GatewayVariant variant);

    /// Answers every signed request for `path` (without query) with `status`
    /// and `body` instead of the normal answer.
    void setStatusOverride(const QString &path, int status, QByteArray body = {});
    void clearStatusOverrides() { m_statusOverrides.clear(); }
    /// Holds every answer back for `delay` (real time).
    void setResponseDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    /// Closes the connection of the next `count` requests without an answer;
    /// a negative count drops every request.
    void dropConnections(int count) { m_dropCount = count; }
    /// While set, requests are received and logged but never answered; their
    /// connections stay open until the client gives up.
    void setSilent(bool silent) { m_silent = silent; }
    /// How many connections clients have opened since the start.
    int acceptedConnections() const { return m_acceptedConnections; }
    /// Another client changes the configuration: the counter rises by one and
    /// "lastchangeby" names that client.
    void makeForeignChange();
    /// The gateway reboots: every connection is closed and the counter
    /// starts again at `counterAfterRestart`.
    void restart(qint64 counterAfterRestart = 1);

    /// The built-in demo site, used when no fixture is given.
    static nlohmann::ordered_json demoSite();
    /// The text that a foreign change leaves in "lastchangeby".
    static QString foreignClient();

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection;
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handleRequest(QTcpSocket *socket, LoggedRequest request);
    Answer answer(const LoggedRequest &request, const QString &peer);
    Answer route(const QByteArray &method, const QStringList &segments, const QStringList &query,
                 const QByteArray &body, const QString &user, bool countChange);
    Answer routeUsers(const QByteArray &method, const QStringList &segments, const QByteArray &body,
                      const QString &user);
    Answer batch(const QByteArray &body, const QString &user);
    void changed();
    std::optional<QString> verifiedUser(const QByteArray &target, const QByteArray &body) const;
    void send(QTcpSocket *socket, const Answer &answer);
    void finishRequest(QTcpSocket *socket);

    GatewayStandInOptions m_options;
    QSslCertificate m_certificate;
    QSslServer *m_server = nullptr;
    std::map<QTcpSocket *, std::unique_ptr<Connection>> m_connections;
    std::map<QString, nlohmann::ordered_json> m_resources;
    std::map<QString, Answer> m_statusOverrides;
    std::vector<LoggedRequest> m_log;
    std::chrono::milliseconds m_delay{0};
    int m_dropCount = 0;
    bool m_silent = false;
    int m_acceptedConnections = 0;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    int m_authFailures = 0;
    int m_lockoutSeconds = 0;
    qint64 m_nextId = 1;
    std::map<QString, StandInUser> m_users;
    qint64 m_changeCounter = 1;
    QString m_lastChangeBy;
};

} // namespace orbilume::tools
