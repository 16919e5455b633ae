#pragma once

#include "connectivity_service.h"

#include "core/broadcast_channel.h"
#include "core/clock.h"

#include <functional>

namespace orbilume::infrastructure {

/// One network interface of the PC, as far as the connectivity needs it.
struct NetworkInterfaceState
{
    QString name;
    /// Up with a link: a cable plugged in, a Wi-Fi associated.
    bool running = false;
    bool loopback = false;
    bool wireless = false;
    /// Holds an address other than a link-local one, which every interface
    /// gets without a network.
    bool hasAddress = false;

    bool operator==(const NetworkInterfaceState &) const = default;
};

/// The connectivity the platform tells without NetworkManager. Every running
/// interface other than loopback that holds an address is a connection
/// (Wi-Fi for a wireless interface, else Ethernet), and so is a reachable
/// network that the reachability source reports (QNetworkInformation where a
/// backend loads); without either, `none`. The network's name stays unknown.
/// While the changes are watched, both sources are read again every
/// `pollInterval` and each change is published.
class NetworkInterfaceConnectivity final : public ConnectivityService
{
public:
    using InterfaceSource = std::function<QList<NetworkInterfaceState>()>;
    /// The kinds of connection up, or nothing when the source cannot tell
    /// of one.
    using ReachabilitySource = std::function<std::optional<QList<ConnectivityResult>>()>;

    static constexpr core::Milliseconds pollInterval{2000};

    NetworkInterfaceConnectivity(core::Clock &clock, InterfaceSource interfaces,
                                 ReachabilitySource reachability);

    /// Always tells: the interfaces can always be read.
    QCoro::Task<std::optional<QList<ConnectivityResult>>> checkConnectivity() override;
    core::Stream<QList<ConnectivityResult>> onConnectivityChanged() override;

    /// The PC's interfaces as `QNetworkInterface` lists them.
    static QList<NetworkInterfaceState> platformInterfaces();

private:
    QList<ConnectivityResult> read() const;
    void schedulePoll();
    void poll();

    core::Clock &m_clock;
    InterfaceSource m_interfaces;
    ReachabilitySource m_reachability;
    bool m_watching = false;
    QList<ConnectivityResult> m_published;
    core::Timer m_poll;
    core::BroadcastChannel<QList<ConnectivityResult>> m_changes{
        QStringLiteral("Connectivity listener")};
};

} // namespace orbilume::infrastructure
