/*
 * Reads connectivity, Wi-Fi address and Wi-Fi name from NetworkManager over D-Bus. Every value
 * comes through one asynchronous property read with a time limit, and the lookups chain such
 * reads: from the manager to its active connections, from there to a device, and from the device
 * to its interface or access point. A state signal from the manager triggers a fresh reading,
 * which goes out through m_changes. The lookups check a lifetime token after waits, because the
 * object may be destroyed while a reply is outstanding.
 */
#include "network_manager_connectivity.h"

#include "core/detach.h"
#include "infrastructure/platform/signal_wait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QNetworkInterface>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString service = u"org.freedesktop.NetworkManager"_s;
const QString managerPath = u"/org/freedesktop/NetworkManager"_s;
const QString managerInterface = u"org.freedesktop.NetworkManager"_s;
const QString activeInterface = u"org.freedesktop.NetworkManager.Connection.Active"_s;
const QString deviceInterface = u"org.freedesktop.NetworkManager.Device"_s;
const QString wirelessInterface = u"org.freedesktop.NetworkManager.Device.Wireless"_s;
const QString accessPointInterface = u"org.freedesktop.NetworkManager.AccessPoint"_s;

// Any type not listed here, and the empty string that stands for an unreadable type, becomes
// `other`.
ConnectivityResult kindOfConnectionType(const QString &type)
{
    if (type == u"802-11-wireless"_s) {
        return ConnectivityResult::wifi;
    }
    if (type == u"802-3-ethernet"_s) {
        return ConnectivityResult::ethernet;
    }
    return ConnectivityResult::other;
}

// The list can arrive still marshalled in a QDBusArgument or already converted to its type, so
// both forms are handled.
QList<QDBusObjectPath> toPaths(const QVariant &value)
{
    if (value.canConvert<QDBusArgument>()) {
        return qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>());
    }
    return value.value<QList<QDBusObjectPath>>();
}

} // namespace

NetworkManagerConnectivity::NetworkManagerConnectivity(core::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

NetworkManagerConnectivity::~NetworkManagerConnectivity() = default;

// The registration query waits for the bus to answer, unlike the property reads. A failed reply
// counts as not registered.
bool NetworkManagerConnectivity::isAvailable() const
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.interface()
           && bus.interface()->isServiceRegistered(service).value();
}

// The strings are taken by value because the coroutine keeps running after the caller's
// temporaries are gone. A timeout, a D-Bus error and an empty reply all give nothing, so callers
// cannot tell them apart.
QCoro::Task<std::optional<QVariant>>
NetworkManagerConnectivity::property(QString path, QString interface, QString name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << interface << name;
    auto watcher =
        std::make_shared<QDBusPendingCallWatcher>(QDBusConnection::systemBus().asyncCall(call));
    // A call that has already finished needs no wait, so its result is read directly.
    bool answered = watcher->isFinished();
    if (!answered) {
        auto waiting =
            detail::waitForOutcome(m_clock, callTimeout, [watcher](QObject *context, auto finish) {
                QObject::connect(watcher.get(), &QDBusPendingCallWatcher::finished, context,
                                 [finish] { finish(true); });
            });
        answered = co_await waiting;
    }
    if (!answered || watcher->isError()) {
        co_return std::nullopt;
    }
    const QDBusMessage reply = watcher->reply();
    if (reply.arguments().isEmpty()) {
        co_return std::nullopt;
    }
    // Properties.Get wraps its result in a D-Bus variant; it is unwrapped here so that callers see
    // the plain value.
    co_return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QCoro::Task<QList<QDBusObjectPath>> NetworkManagerConnectivity::activeConnections()
{
    auto valueCall = property(managerPath, managerInterface, u"ActiveConnections"_s);
    const auto value = co_await valueCall;
    // A failed read looks the same as having no active connections.
    co_return value ? toPaths(*value) : QList<QDBusObjectPath>{};
}

QCoro::Task<std::optional<QList<ConnectivityResult>>>
NetworkManagerConnectivity::checkConnectivity()
{
    // This is the one case that gives nothing and so lets a fallback service take over. Once the
    // service is registered, an empty connection list gives `none`.
    if (!isAvailable()) {
        co_return std::nullopt;
    }
    auto alive = m_lifetime.token();
    QList<ConnectivityResult> results;
    auto listing = activeConnections();
    const QList<QDBusObjectPath> connections = co_await listing;
    alive.ensure();
    // The types are read one after the other, each with its own limit. With three connections that
    // is one list read and three type reads, so up to 4 x 2000 = 8000 ms if none is answered. Two
    // cabled connections and one wireless give {ethernet, wifi}, since each kind is added once.
    for (const QDBusObjectPath &connection : connections) {
        auto typeCall = property(connection.path(), activeInterface, u"Type"_s);
        const auto type = co_await typeCall;
        // Throws if the object was released during the wait, before the next turn uses its members
        // again.
        alive.ensure();
        const ConnectivityResult kind = kindOfConnectionType(type ? type->toString() : QString());
        if (!results.contains(kind)) {
            results.append(kind);
        }
    }
    if (results.isEmpty()) {
        results.append(ConnectivityResult::none);
    }
    co_return results;
}

core::Stream<QList<ConnectivityResult>> NetworkManagerConnectivity::onConnectivityChanged()
{
    if (!m_watching && isAvailable()) {
        // The flag takes the result of connecting, so a failed attempt is repeated at the next
        // call, as is one made while the service was absent.
        m_watching = QDBusConnection::systemBus().connect(service, managerPath, managerInterface,
                                                          u"StateChanged"_s, this,
                                                          SLOT(onStateChanged(uint)));
    }
    return m_changes.stream();
}

// The new state's number is not used; the signal only prompts a full reading, which is published
// even when it equals the previous one.
void NetworkManagerConnectivity::onStateChanged(uint)
{
    core::detach(readConnectivity(), u"Reading the connectivity"_s);
}

QCoro::Task<> NetworkManagerConnectivity::readConnectivity()
{
    auto alive = m_lifetime.token();
    std::optional<QList<ConnectivityResult>> results;
    try {
        auto checking = checkConnectivity();
        results = co_await checking;
    } catch (const core::ObjectReleasedError &) {
        co_return; // nobody waits for this reading
    }
    // The token is tested before m_changes is touched, because this detached task can outlive the
    // object.
    if (alive && results) {
        m_changes.add(*results);
    }
}

QCoro::Task<std::optional<QString>> NetworkManagerConnectivity::wifiDevice()
{
    if (!isAvailable()) {
        co_return std::nullopt;
    }
    auto alive = m_lifetime.token();
    auto listing = activeConnections();
    const QList<QDBusObjectPath> connections = co_await listing;
    alive.ensure();
    for (const QDBusObjectPath &connection : connections) {
        auto typeCall = property(connection.path(), activeInterface, u"Type"_s);
        const auto type = co_await typeCall;
        alive.ensure();
        // A connection whose type cannot be read is skipped, not taken for Wi-Fi.
        if (!type || kindOfConnectionType(type->toString()) != ConnectivityResult::wifi) {
            continue;
        }
        auto devicesCall = property(connection.path(), activeInterface, u"Devices"_s);
        const auto devices = co_await devicesCall;
        alive.ensure();
        const auto paths = devices ? toPaths(*devices) : QList<QDBusObjectPath>{};
        // A Wi-Fi connection without a device does not end the search; the next connection is
        // tried.
        if (!paths.isEmpty()) {
            co_return paths.constFirst().path();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> NetworkManagerConnectivity::getWifiIP()
{
    auto alive = m_lifetime.token();
    auto deviceLookup = wifiDevice();
    const auto device = co_await deviceLookup;
    alive.ensure();
    if (!device) {
        co_return std::nullopt;
    }
    auto nameCall = property(*device, deviceInterface, u"Interface"_s);
    const auto name = co_await nameCall;
    if (!name) {
        co_return std::nullopt;
    }
    // An unknown name gives an invalid interface without address entries, so the loop finds
    // nothing and the result is empty.
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(name->toString());
    for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
        // The first IPv4 address wins; an interface with IPv6 alone yields nothing.
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
            co_return entry.ip().toString();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> NetworkManagerConnectivity::getWifiName()
{
    auto alive = m_lifetime.token();
    auto deviceLookup = wifiDevice();
    const auto device = co_await deviceLookup;
    alive.ensure();
    if (!device) {
        co_return std::nullopt;
    }
    auto accessPointCall = property(*device, wirelessInterface, u"ActiveAccessPoint"_s);
    const auto accessPoint = co_await accessPointCall;
    alive.ensure();
    if (!accessPoint) {
        co_return std::nullopt;
    }
    const QString accessPointPath = accessPoint->value<QDBusObjectPath>().path();
    // D-Bus has no null object path, so NetworkManager reports "/" when the device has no access
    // point.
    if (accessPointPath.isEmpty() || accessPointPath == u"/"_s) {
        co_return std::nullopt;
    }
    auto ssidCall = property(accessPointPath, accessPointInterface, u"Ssid"_s);
    const auto ssid = co_await ssidCall;
    if (!ssid) {
        co_return std::nullopt;
    }
    // The SSID comes as raw bytes and is read as UTF-8; bytes that are not valid UTF-8 become
    // replacement characters.
    co_return QString::fromUtf8(ssid->toByteArray());
}

} // namespace orbilume::infrastructure
