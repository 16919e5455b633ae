#pragma once

#include "event_socket_server.h"
#include "firmware_update_simulation.h"
#include "gateway_state.h"
#include "http_transport.h"
#include "router.h"
#include "user_accounts.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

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
    /// The port of the event socket (WebSockets over TLS), on the same
    /// address; 0 picks a free one.
    quint16 eventPort = 1234;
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
    /// A gateway fresh from the factory: its session reports persistent
    /// saving off (so its administrator must choose a new password) until a
    /// client switches it on; otherwise it is on. A fixture may still set
    /// the session resource itself.
    bool freshlySetUp = false;
    /// A premium gateway whose firmware still keeps the building structure
    /// in its legacy database: "rest/system/dbmigration" records no
    /// migration (otherwise the premium site records one). The database
    /// itself is a real server beside the stand-in.
    bool legacyStructureDatabase = false;
    /// The administrator's password after a factory reset.
    QString factoryPassword = QStringLiteral("pemartic");
    /// The operating system's version text ("1.15.1-rc6"); empty keeps the
    /// variant's own, which needs no update.
    QString firmwareVersion;
    /// How long a connection may go without completing a request.
    std::chrono::milliseconds idleTimeout = HttpTransport::kDefaultIdleTimeout;
    /// The timers of the idle time-out; empty for QTimer.
    HttpTransport::TimerFactory timers;
};

/// A stand-in for the gateway's REST interface: HTTP/1.1 over TLS with a
/// certificate it makes itself (`HttpTransport`), a signature check of every
/// request against the raw request target and body (`verifiedSigner`), and
/// the API families (`Router`) answering from a resource tree of JSON
/// documents (`ResourceTree`) seeded from sites, with the "changecounter"
/// and "lastchangeby" headers on every answer. Tests read what it received
/// and turn its fault knobs.
///
/// It shares no code with the client on purpose: a signing or encoding bug of
/// the client must not be mirrored here and cancel itself out.
class GatewayStandIn : public QObject
{
    Q_OBJECT

public:
    explicit GatewayStandIn(GatewayStandInOptions options, QObject *parent = nullptr);
    ~GatewayStandIn() override;

    /// Makes the certificate and starts listening for REST requests and on
    /// the event socket (with the same certificate); false with `error` set
    /// when the address is no loopback address or a port cannot be bound.
    bool start(QString *error = nullptr);
    void stop();

    QHostAddress address() const { return m_options.address; }
    quint16 port() const;
    QSslCertificate certificate() const { return m_transport.certificate(); }
    /// The TLS settings (certificate and key), for a peer posing as this gateway.
    QSslConfiguration tlsConfiguration() const { return m_transport.tlsConfiguration(); }
    /// SHA-256 of the certificate's DER form as colon-separated upper-case
    /// hex pairs ("AB:01:..."), the form the program shows.
    QString fingerprint() const;
    /// "listening https://ADDRESS:PORT sha256=FINGERPRINT".
    QString listeningLine() const;

    std::vector<LoggedRequest> requestLog() const { return m_transport.requestLog(); }
    void clearRequestLog() { m_transport.clearRequestLog(); }
    /// The highest number of requests received and not yet answered at once.
    int maxRequestsInFlight() const { return m_transport.maxRequestsInFlight(); }
    qint64 changeCounter() const { return m_state.tree.changeCounter(); }
    QString lastChangeBy() const { return m_state.tree.lastChangeBy(); }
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
    /// Switches persistent saving off (a gateway fresh from the factory) or on.
    void setFreshlySetUp(bool fresh);
    /// Puts `message` into the OTA resource's "lastUpdateMessage", the text
    /// from which clients read the state of a firmware installation
    /// ("Flashing ...", "... Failed", "UpdateOk", any other text while the
    /// image is uploaded, empty when idle).
    void setFirmwareUpdateMessage(const QString &message);
    /// The firmware updates started through the OTA resource.
    const FirmwareUpdateSimulation &firmwareUpdate() const { return m_firmwareUpdate; }
    /// The operating system's version text in "rest/system".
    void setFirmwareVersion(const QString &version);
    /// The wait in seconds that the answer to a refused request asks for.
    void setLockoutSeconds(int seconds) { m_lockoutSeconds = seconds; }

    /// The system resources of a gateway variant reached at `address`.
    static nlohmann::ordered_json systemSite(GatewayVariant variant, bool ethernet,
                                             const QHostAddress &address);
    /// The serial number of a variant: a UUID for premium, a MAC address otherwise.
    static QString serialNumber(GatewayVariant variant);

    /// Answers every signed request for `path` (without query) with `status`
    /// and `body` instead of the normal answer; with `method`, only the
    /// requests of that method, and also each such message of a batch.
    void setStatusOverride(const QString &path, int status, QByteArray body = {},
                           QByteArray method = {});
    void clearStatusOverrides()
    {
        m_statusOverrides.clear();
        m_methodStatusOverrides.clear();
    }
    /// Holds every answer back for `delay` (real time).
    void setResponseDelay(std::chrono::milliseconds delay) { m_transport.setResponseDelay(delay); }
    /// Closes the connection of the next `count` requests without an answer;
    /// a negative count drops every request.
    void dropConnections(int count) { m_transport.dropConnections(count); }
    /// While set, requests are received and logged but never answered; their
    /// connections stay open until the client gives up.
    void setSilent(bool silent) { m_transport.setSilent(silent); }
    /// How many connections clients have opened since the start.
    int acceptedConnections() const { return m_transport.acceptedConnections(); }
    /// The port the event socket listens on.
    quint16 eventPort() const;
    /// Event pushes. Each sets the property in the device's document (when
    /// there is one) and sends {"url": device path, property: value} to every
    /// client subscribed to that property of the device; answers how many
    /// messages went out. A REST write that changes a followed property
    /// sends the same on its own.
    /// A pushbutton's "buttonState", named in any case ("pressed",
    /// "Released", ...) and sent and stored in the gateway's spelling
    /// ("Pressed"); a text that names no state is sent as it is.
    int pressPushbutton(const QString &switchId, const QString &state = QStringLiteral("Pressed"));
    /// A motion sensor's "motionDetected".
    int reportMotion(const QString &sensorId, bool detected);
    /// A light sensor's "measureValue".
    int reportMeasure(const QString &sensorId, qint64 value);
    /// A light's "lampFailure".
    int reportLampFailure(const QString &lightId, bool failed);
    /// Sends `text` as one frame, whatever it holds, to every open event
    /// socket.
    void pushRawEventText(const QString &text);
    void pushRawEventBinary(const QByteArray &data);
    /// Drops every event socket without a closing handshake.
    void dropEventSockets() { m_events.dropConnections(); }
    int openEventSockets() const { return m_events.openSockets(); }
    int registeredEventSockets() const { return m_events.registeredSockets(); }
    const std::vector<EventSubscriptions::Subscription> &eventSubscriptions() const
    {
        return m_state.subscriptions.all();
    }

    /// Another client changes the configuration: the counter rises by one and
    /// "lastchangeby" names that client.
    void makeForeignChange();
    /// The gateway reboots: every connection is closed and the counter
    /// starts again at `counterAfterRestart`.
    void restart(qint64 counterAfterRestart = 1);
    /// The gateway returns to its factory state: only the variant's system
    /// resources, the administrator alone with the factory password, no
    /// event subscriptions, and persistent saving off (the next login must
    /// choose a new password). The change counter goes on.
    void resetToFactory();

    /// The backup archives the gateway holds, by file name ("<name>.tar.gz").
    std::vector<QString> backupArchives() const;
    /// The file name that archive downloads announce in their
    /// "Content-Disposition" instead of the archive's own; none for the own.
    void setAnnouncedBackupName(std::optional<QString> name)
    {
        m_state.backups.announcedName = std::move(name);
    }
    /// The files of the file storage by name.
    const std::map<QString, QString> &storedFiles() const { return m_state.storedFiles; }
    void setStoredFile(const QString &name, const QString &content)
    {
        m_state.storedFiles[name] = content;
    }

    /// The built-in demo site, used when no fixture is given.
    static nlohmann::ordered_json demoSite();
    /// The text that a foreign change leaves in "lastchangeby".
    static QString foreignClient();

Q_SIGNALS:
    void requestReceived();
    /// An event socket registered as `clientId`.
    void eventSocketRegistered(const QString &clientId);

private:
    HttpAnswer answer(const LoggedRequest &request, const QString &peer);
    /// What the options say about the legacy structure database.
    void applyLegacyStructureDatabase(ResourceTree &tree) const;
    int report(const QString &path, const QString &property, const nlohmann::ordered_json &value);
    int send(const std::vector<PushedEvent> &events);

    GatewayStandInOptions m_options;
    GatewayState m_state;
    Router m_router;
    std::map<QString, HttpAnswer> m_statusOverrides;
    std::map<std::pair<QByteArray, QString>, HttpAnswer> m_methodStatusOverrides;
    int m_authFailures = 0;
    int m_lockoutSeconds = 0;
    HttpTransport m_transport;
    EventSocketServer m_events;
    FirmwareUpdateSimulation m_firmwareUpdate;
};

} // namespace orbilume::tools
