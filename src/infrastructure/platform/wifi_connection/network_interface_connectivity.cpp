/*
 * Works out the connectivity by reading the interface list and an optional reachability source,
 * and finds changes by polling. One-off checks and polls share the same reading. The first watch
 * stores a baseline and starts a chain of timers, where each poll compares a new reading with the
 * last one, publishes a difference and arms the next poll.
 */
#include "network_interface_connectivity.h"

#include <QNetworkInterface>

namespace orbilume::infrastructure {

NetworkInterfaceConnectivity::NetworkInterfaceConnectivity(core::Clock &clock,
                                                           InterfaceSource interfaces,
                                                           ReachabilitySource reachability)
    : m_clock(clock)
    , m_interfaces(std::move(interfaces))
    , m_reachability(std::move(reachability))
{}

QCoro::Task<std::optional<QList<ConnectivityResult>>>
NetworkInterfaceConnectivity::checkConnectivity()
{
    co_return std::optional<QList<ConnectivityResult>>(read());
}

core::Stream<QList<ConnectivityResult>> NetworkInterfaceConnectivity::onConnectivityChanged()
{
    if (!m_watching) {
        m_watching = true;
        // The baseline is stored but not published, so a listener that needs the present state has
        // to ask checkConnectivity for it.
        m_published = read();
        schedulePoll();
    }
    return m_changes.stream();
}

QList<ConnectivityResult> NetworkInterfaceConnectivity::read() const
{
    QList<ConnectivityResult> results;
    // Keeps each kind once and drops `none`, which may only stand alone. Reachability {wifi} with
    // a running wireless and a running cabled interface gives {wifi, ethernet}.
    const auto add = [&results](ConnectivityResult kind) {
        if (kind != ConnectivityResult::none && !results.contains(kind)) {
            results.append(kind);
        }
    };
    // An empty function is allowed and leaves the decision to the interfaces.
    if (m_reachability) {
        for (const ConnectivityResult kind :
             m_reachability().value_or(QList<ConnectivityResult>{})) {
            add(kind);
        }
    }
    for (const NetworkInterfaceState &interface : m_interfaces()) {
        if (interface.running && !interface.loopback && interface.hasAddress) {
            add(interface.wireless ? ConnectivityResult::wifi : ConnectivityResult::ethernet);
        }
    }
    if (results.isEmpty()) {
        results.append(ConnectivityResult::none);
    }
    return results;
}

void NetworkInterfaceConnectivity::schedulePoll()
{
    // The timer is a member: it ends with this object and never fires later.
    m_poll = m_clock.startTimer(pollInterval, [this] { poll(); });
}

void NetworkInterfaceConnectivity::poll()
{
    QList<ConnectivityResult> results = read();
    // The comparison depends on order: {wifi, ethernet} after {ethernet, wifi} counts as a change.
    if (results != m_published) {
        m_published = results;
        m_changes.add(std::move(results));
    }
    schedulePoll();
}

QList<NetworkInterfaceState> NetworkInterfaceConnectivity::platformInterfaces()
{
    QList<NetworkInterfaceState> result;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        NetworkInterfaceState state;
        state.name = interface.name();
        state.running =
            flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
        state.loopback = flags.testFlag(QNetworkInterface::IsLoopBack)
                         || interface.type() == QNetworkInterface::Loopback;
        state.wireless = interface.type() == QNetworkInterface::Wifi
                         || interface.type() == QNetworkInterface::Ieee80211;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // One address that passes is enough; an interface holding nothing but link-local
            // addresses stays without a connection.
            if (!ip.isNull() && !ip.isLinkLocal() && !ip.isLoopback()) {
                state.hasAddress = true;
            }
        }
        result.append(state);
    }
    return result;
}

} // namespace orbilume::infrastructure
