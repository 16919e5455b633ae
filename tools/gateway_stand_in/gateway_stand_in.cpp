/*
 * Ties the transport, signature check, router, event socket and firmware simulation together
 * around one shared `m_state`. A REST request enters through `answer`, which checks its signature,
 * applies overrides, routes it, and after a successful write counts the change and pushes events.
 * Pushes made by tests take the shorter way through `report`, which stores the value and sends it
 * without counting a change itself. The tree is seeded in the constructor, and `start` must
 * succeed before clients can connect.
 */
#include "gateway_stand_in.h"

#include "built_in_sites.h"
#include "request_signature.h"
#include "route_request.h"

#include "routes/gateway_routes.h"

#include <QCryptographicHash>
#include <QTimer>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

// The final return covers a value outside the enumeration, which falls back to the Wi-Fi site.
QString siteName(GatewayVariant variant)
{
    switch (variant) {
    case GatewayVariant::wifi: return u"wifi"_s;
    case GatewayVariant::lan: return u"lan"_s;
    case GatewayVariant::premium: return u"premium"_s;
    }
    return u"wifi"_s;
}

} // namespace

// The seeding order decides who wins, since a later write replaces an earlier one: variant
// resources, then the session state, then the fixture or demo site, then the firmware version and
// the legacy database option. A fixture can thus replace the session document, but not a firmware
// version given in the options.
GatewayStandIn::GatewayStandIn(GatewayStandInOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_state{ResourceTree(m_options.initialChangeCounter), UserAccounts(m_options.password)}
    , m_router(makeGatewayRouter())
    , m_transport([this](const LoggedRequest &request,
                         const QString &peer) { return answer(request, peer); },
                  [this] {
                      return QList<std::pair<QByteArray, QByteArray>>{
                          {"changecounter", QByteArray::number(m_state.tree.changeCounter())},
                          {"lastchangeby", m_state.tree.lastChangeBy().toUtf8()}};
                  })
    , m_firmwareUpdate(m_options.address,
                       {.message = [this](const QString &text) { setFirmwareUpdateMessage(text); },
                        .version = [this](const QString &version) { setFirmwareVersion(version); }})
{
    // Overrides bound to a method are looked up inside the router; those without a method are
    // handled earlier, in `answer`. Returning nothing lets the normal route answer.
    m_router.setOverride([this](const RouteRequest &request) -> std::optional<HttpAnswer> {
        const auto it = m_methodStatusOverrides.find({request.method, request.path()});
        return it == m_methodStatusOverrides.end() ? std::nullopt : std::optional(it->second);
    });
    // The system resources of the variant first; the fixture (or the demo
    // site) may replace any of them.
    m_state.tree.setAll(systemSite(m_options.variant, m_options.ethernet, m_options.address));
    setFreshlySetUp(m_options.freshlySetUp);
    // A fixture that is no object, or an empty one, counts as not given.
    m_state.tree.setAll(m_options.fixture.is_object() && !m_options.fixture.empty()
                            ? m_options.fixture
                            : demoSite());
    if (!m_options.firmwareVersion.isEmpty()) {
        setFirmwareVersion(m_options.firmwareVersion);
    }
    applyLegacyStructureDatabase(m_state.tree);
    // The login is a GET of "rest"; it must exist whatever the fixture holds.
    if (!m_state.tree.contains(u"rest"_s)) {
        m_state.tree.set(u"rest"_s, Json::object());
    }
    m_transport.setIdleTimeout(m_options.idleTimeout, m_options.timers);
    // A reboot starts the change counter again once its own change is counted.
    m_state.reboot = [this] {
        // The zero timer waits until control is back in the event loop. Restarting at once would
        // let the `recordChange` in `answer` raise the counter from 1 to 2.
        QTimer::singleShot(0, this, [this] { m_state.tree.restartCounter(1); });
    };
    m_state.factoryReset = [this] { resetToFactory(); };
    // The new tree is filled aside and takes over the running counter, so clients see no jump
    // backwards. Resources missing from the restored site disappear, and subscriptions go too,
    // because their remembered values belong to the old tree. User accounts are left alone.
    m_state.restore = [this](const Json &site) {
        ResourceTree restored(m_state.tree.changeCounter());
        restored.setAll(site);
        m_state.tree = std::move(restored);
        m_state.subscriptions = EventSubscriptions();
    };
    connect(&m_transport, &HttpTransport::requestReceived, this, &GatewayStandIn::requestReceived);
    connect(&m_events, &EventSocketServer::registered, this,
            &GatewayStandIn::eventSocketRegistered);
}

GatewayStandIn::~GatewayStandIn() = default;

// The transport must listen first, as the event socket takes its TLS configuration from there. If
// the second listen fails, the first is undone, so a failed start leaves no port half open.
bool GatewayStandIn::start(QString *error)
{
    if (!m_transport.listen(m_options.address, m_options.port, error)) {
        return false;
    }
    if (!m_events.listen(m_options.address, m_options.eventPort, m_transport.tlsConfiguration(),
                         error)) {
        m_transport.close();
        return false;
    }
    return true;
}

void GatewayStandIn::stop()
{
    m_events.close();
    m_transport.close();
}

// Before listening there is no bound port, so the configured one is returned; that may be 0 when a
// free port was asked for.
quint16 GatewayStandIn::eventPort() const
{
    const quint16 bound = m_events.serverPort();
    return bound != 0 ? bound : m_options.eventPort;
}

int GatewayStandIn::pressPushbutton(const QString &switchId, const QString &state)
{
    // The gateway writes a button state as its switch documents hold it.
    static const std::array kStates{u"Pressed"_s, u"LongPressed"_s,   u"Released"_s,
                                    u"Clicked"_s, u"DoubleClicked"_s, u"Stuck"_s};
    // "longpressed" becomes "LongPressed"; a text that matches no state passes through unchanged.
    const auto known = std::find_if(kStates.begin(), kStates.end(), [&state](const QString &each) {
        return each.compare(state, Qt::CaseInsensitive) == 0;
    });
    const QString spelled = known != kStates.end() ? *known : state;
    return report(u"rest/devices/controls/switches/"_s + switchId, u"buttonState"_s,
                  Json(spelled.toStdString()));
}

int GatewayStandIn::reportMotion(const QString &sensorId, bool detected)
{
    return report(u"rest/devices/controls/sensors/"_s + sensorId, u"motionDetected"_s,
                  Json(detected));
}

int GatewayStandIn::reportMeasure(const QString &sensorId, qint64 value)
{
    return report(u"rest/devices/controls/sensors/"_s + sensorId, u"measureValue"_s, Json(value));
}

int GatewayStandIn::reportLampFailure(const QString &lightId, bool failed)
{
    return report(u"rest/devices/lights/"_s + lightId, u"lampFailure"_s, Json(failed));
}

// Without an object at `path` nothing is stored, yet subscribers still get the event. `eventsFor`
// also records the value as reported, so the `changesIn` of a later write does not send it again.
int GatewayStandIn::report(const QString &path, const QString &property, const Json &value)
{
    if (std::optional<Json> document = m_state.tree.get(path); document && document->is_object()) {
        (*document)[property.toStdString()] = value;
        m_state.tree.set(path, std::move(*document));
    }
    return send(m_state.subscriptions.eventsFor(path, property, value));
}

int GatewayStandIn::send(const std::vector<PushedEvent> &events)
{
    int sent = 0;
    for (const PushedEvent &event : events) {
        sent += m_events.sendTo(event.clientId, QString::fromStdString(event.message.dump()));
    }
    return sent;
}

void GatewayStandIn::pushRawEventText(const QString &text)
{
    m_events.sendTextToAll(text);
}

void GatewayStandIn::pushRawEventBinary(const QByteArray &data)
{
    m_events.sendBinaryToAll(data);
}

quint16 GatewayStandIn::port() const
{
    const quint16 bound = m_transport.serverPort();
    return bound != 0 ? bound : m_options.port;
}

QString GatewayStandIn::fingerprint() const
{
    // Colon-separated upper-case pairs, as the program shows it for comparison.
    return QString::fromLatin1(
        certificate().digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QString GatewayStandIn::listeningLine() const
{
    return u"listening https://%1:%2 sha256=%3"_s.arg(m_options.address.toString(),
                                                      QString::number(port()), fingerprint());
}

std::optional<nlohmann::ordered_json> GatewayStandIn::resource(const QString &path) const
{
    return m_state.tree.get(path);
}

void GatewayStandIn::setResource(const QString &path, nlohmann::ordered_json document)
{
    m_state.tree.set(path, std::move(document));
}

void GatewayStandIn::removeResource(const QString &path)
{
    m_state.tree.remove(path);
}

void GatewayStandIn::addUser(const QString &name, const QString &password, bool superUser,
                             QStringList accessList)
{
    m_state.users.add(name, StandInUser{password, superUser, std::move(accessList)});
}

// Returns a copy, so the result stays valid when accounts are later replaced, as a factory reset
// does.
std::optional<StandInUser> GatewayStandIn::user(const QString &name) const
{
    const StandInUser *account = m_state.users.find(name);
    return account ? std::optional<StandInUser>(*account) : std::nullopt;
}

// Replaces the whole session document, so other properties a fixture put there are lost.
void GatewayStandIn::setFreshlySetUp(bool fresh)
{
    m_state.tree.set(u"rest/system/session"_s, Json{{"persistentSaving", !fresh}});
}

// Reads, changes and writes back the document so that its other properties, such as
// "updateInfoUrl", survive. Any non-empty text marks the resource active, "UpdateOk" included;
// only an empty one clears it.
void GatewayStandIn::setFirmwareUpdateMessage(const QString &message)
{
    const QString path = u"rest/system/otaupdate"_s;
    Json ota = m_state.tree.get(path).value_or(Json::object());
    ota["lastUpdateMessage"] = message.toStdString();
    ota["active"] = !message.isEmpty();
    m_state.tree.set(path, std::move(ota));
}

// Creates "rest/system" and its "OperatingSystem" object when they are absent, and keeps their
// other properties.
void GatewayStandIn::setFirmwareVersion(const QString &version)
{
    const QString path = u"rest/system"_s;
    Json system = m_state.tree.get(path).value_or(Json::object());
    system["OperatingSystem"]["version"] = version.toStdString();
    m_state.tree.set(path, std::move(system));
}

// The two maps act at different points: an override without a method is checked in `answer` before
// routing, so it wins over one with a method for the same path. Both apply only after the
// signature has been accepted.
void GatewayStandIn::setStatusOverride(const QString &path, int status, QByteArray body,
                                       QByteArray method)
{
    if (method.isEmpty()) {
        m_statusOverrides[path] = HttpAnswer{status, std::move(body)};
    } else {
        m_methodStatusOverrides[{std::move(method), path}] = HttpAnswer{status, std::move(body)};
    }
}

// Has the same user@peer form that `answer` records for real writes.
QString GatewayStandIn::foreignClient()
{
    return u"installer@192.0.2.77"_s;
}

// Only the counter and the name of the changer move; no document changes, so no events are sent.
void GatewayStandIn::makeForeignChange()
{
    m_state.tree.recordChange(foreignClient());
}

// Documents, users and subscriptions outlive the restart.
void GatewayStandIn::restart(qint64 counterAfterRestart)
{
    m_transport.closeConnections();
    m_state.tree.restartCounter(counterAfterRestart);
}

std::vector<QString> GatewayStandIn::backupArchives() const
{
    std::vector<QString> names;
    for (const auto &[name, bytes] : m_state.backups.archives) {
        names.push_back(name);
    }
    return names;
}

// The new tree starts from the old counter, which therefore goes on. `setFreshlySetUp` writes into
// `m_state.tree` and so must come after the move, or its session document would be thrown away
// with the old tree.
void GatewayStandIn::resetToFactory()
{
    ResourceTree factory(m_state.tree.changeCounter());
    factory.setAll(systemSite(m_options.variant, m_options.ethernet, m_options.address));
    factory.set(u"rest"_s, Json::object());
    applyLegacyStructureDatabase(factory);
    m_state.tree = std::move(factory);
    m_state.users = UserAccounts(m_options.factoryPassword);
    m_state.subscriptions = EventSubscriptions();
    setFreshlySetUp(true);
}

// Does nothing when the option is off, leaving whatever migration record the site brought along.
void GatewayStandIn::applyLegacyStructureDatabase(ResourceTree &tree) const
{
    if (m_options.legacyStructureDatabase) {
        tree.set(u"rest/system/dbmigration"_s, Json{{"lastMigration", ""}, {"dbDisabled", false}});
    }
}

// The order of the steps matters: signature, fixed overrides, the firmware read, routing, then the
// effects of a successful write. A request that stops early has none of the later effects.
HttpAnswer GatewayStandIn::answer(const LoggedRequest &request, const QString &peer)
{
    // The lookup hands out the account's password as the key to check against; an unknown name
    // gives none.
    const std::optional<QString> signer =
        verifiedSigner(request.target, request.body, [this](const QString &name) {
            const StandInUser *account = m_state.users.find(name);
            return account ? std::optional<QString>(account->password) : std::nullopt;
        });
    if (!signer) {
        // The count covers all refused requests together and is not reset by an accepted one.
        ++m_authFailures;
        return HttpAnswer::json(
            401, Json{{"authFailureCount", m_authFailures}, {"nextAuthInSecs", m_lockoutSeconds}});
    }
    const RouteRequest routed =
        RouteRequest::fromTarget(request.method, request.target, request.body, *signer);
    // Returning here means that even a successful status given by an override counts no change,
    // sends no event and leaves the firmware simulation untouched.
    if (const auto it = m_statusOverrides.find(routed.path()); it != m_statusOverrides.end()) {
        return it->second;
    }
    const bool otaUpdate = routed.path() == u"rest/system/otaupdate"_s;
    // Runs before routing, so this read already shows the new step. After the last piece,
    // successive reads give "Downloading update", "Flashing 50%" and "UpdateOk".
    if (otaUpdate && routed.method == "GET") {
        m_firmwareUpdate.statusRead();
    }
    const HttpAnswer result = m_router.answer(routed, m_state);
    // Told where new firmware lies, the gateway fetches it.
    if (otaUpdate && routed.method == "PUT" && result.succeeded()) {
        // Judges the stored document after the write, not the request body, so a URL put there
        // earlier counts as well. Both an active flag and a text as URL are needed to start.
        const Json ota = m_state.tree.get(routed.path()).value_or(Json::object());
        if (ota.value("active", false) && ota.value("updateInfoUrl", Json()).is_string()) {
            m_firmwareUpdate.start(
                QUrl(QString::fromStdString(ota["updateInfoUrl"].get<std::string>())));
        }
    }
    // Every successful write is one change, a batch too, whatever its
    // messages do.
    if (result.succeeded() && routed.method != "GET") {
        // When the request itself reset or restored the gateway, the subscriptions are already
        // empty and nothing is sent.
        m_state.tree.recordChange(*signer + u'@' + peer);
        // What the write changed of followed properties goes out as events.
        send(m_state.subscriptions.changesIn(m_state.tree));
    }
    return result;
}

nlohmann::ordered_json GatewayStandIn::demoSite()
{
    return builtInSite(u"demo"_s);
}

// In a JSON pointer "~1" stands for a slash, so "/rest~1system/Hardware" looks up the key
// "rest/system" and then "Hardware". A missing or non-text serial number gives an empty string.
QString GatewayStandIn::serialNumber(GatewayVariant variant)
{
    const Json site = builtInSite(siteName(variant));
    const Json serial =
        site.value(Json::json_pointer("/rest~1system/Hardware/serialNumber"), Json());
    return serial.is_string() ? QString::fromStdString(serial.get<std::string>()) : QString();
}

nlohmann::ordered_json GatewayStandIn::systemSite(GatewayVariant variant, bool ethernet,
                                                  const QHostAddress &address)
{
    Json site = builtInSite(siteName(variant));
    if (!ethernet) {
        site.erase("rest/system/network/ethernet");
        site.erase("rest/system/network/interfaces");
    }
    // The zero-configuration service announces the stand-in's own address.
    const Json::json_pointer services("/rest~1system~1network~1zeroconf/avahiServices");
    // The check comes first because indexing a mutable document by pointer creates what is
    // missing; a variant without the service list must stay without it.
    if (site.contains(services) && site[services].is_array()) {
        for (Json &service : site[services]) {
            service["address"] = address.toString().toStdString();
        }
    }
    return site;
}

} // namespace orbilume::tools
