/*
 * Finds which local address reaches a host by listing the interfaces, flattening their addresses
 * into one list and trying a connection from each until one succeeds. The connection attempt
 * itself is left to the tester. The interface list comes from a replaceable function, with the
 * platform's own interfaces as the default.
 */
#include "source_ip_address_resolver.h"

#include "socket_connection_tester.h"

#include <QNetworkInterface>

namespace orbilume::infrastructure {

SourceIpAddressResolver::SourceIpAddressResolver(SocketConnectionTester &tester,
                                                 InterfaceLister listInterfaces)
    : m_tester(tester)
    , m_listInterfaces(listInterfaces ? std::move(listInterfaces) : &platformInterfaces)
{}

QCoro::Task<std::optional<QString>> SourceIpAddressResolver::resolveSourceIpAddress(QString host)
{
    // Each task is made in its own statement and then awaited: g++ 12
    // miscompiles a co_await on a call with arguments.
    auto alive = m_lifetime.token();
    auto listing = getAllNetworkInterfaces();
    const QList<NetworkInterfaceAddresses> interfaces = co_await listing;
    alive.ensure();
    auto collecting = getAllAddresses(interfaces);
    const QStringList addresses = co_await collecting;
    alive.ensure();
    // One address at a time, in the platform's order.
    for (const QString &address : addresses) {
        // The next address waits until this attempt has ended. With the tester's limit of 3000 ms,
        // three addresses that get no answer take about 9000 ms before the result is empty.
        auto checking = checkIpConnectivity(host, address);
        const std::optional<QString> reached = co_await checking;
        alive.ensure();
        if (reached) {
            co_return reached;
        }
    }
    co_return std::nullopt;
}

// Turns the tester's yes or no into the address itself or nothing. After the wait it uses its own
// parameters alone, so it needs no lifetime check.
QCoro::Task<std::optional<QString>>
SourceIpAddressResolver::checkIpConnectivity(QString host, QString localAddress)
{
    auto trying = m_tester.tryConnection(host, localAddress);
    const bool connected = co_await trying;
    if (connected) {
        co_return localAddress;
    }
    co_return std::nullopt;
}

// Keeps the order of the interfaces and of the addresses within each: one interface with a and b,
// then one with c, gives a, b, c. That order decides which address wins when several reach the
// host.
QCoro::Task<QStringList>
SourceIpAddressResolver::getAllAddresses(QList<NetworkInterfaceAddresses> interfaces)
{
    QStringList addresses;
    for (const auto &interface : interfaces) {
        for (const QHostAddress &address : interface.addresses) {
            addresses.append(address.toString());
        }
    }
    co_return addresses;
}

QCoro::Task<QList<NetworkInterfaceAddresses>> SourceIpAddressResolver::getAllNetworkInterfaces()
{
    co_return m_listInterfaces();
}

QList<NetworkInterfaceAddresses> SourceIpAddressResolver::platformInterfaces()
{
    QList<NetworkInterfaceAddresses> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.type() == QNetworkInterface::Loopback) {
            continue;
        }
        NetworkInterfaceAddresses entry{interface.name(), {}};
        for (const QNetworkAddressEntry &addressEntry : interface.addressEntries()) {
            const QHostAddress ip = addressEntry.ip();
            if (ip.isLoopback() || ip.isLinkLocal()) {
                continue;
            }
            entry.addresses.append(ip);
        }
        // An interface left without addresses stays in the list and adds nothing when the
        // addresses are flattened.
        result.append(entry);
    }
    return result;
}

} // namespace orbilume::infrastructure
