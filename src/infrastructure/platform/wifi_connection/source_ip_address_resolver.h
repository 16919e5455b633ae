#pragma once

#include "core/lifetime.h"

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orbilume::infrastructure {

class SocketConnectionTester;

/// One network interface of the PC with its addresses.
struct NetworkInterfaceAddresses
{
    QString name;
    QList<QHostAddress> addresses;
};

/// Finds the local address from which the PC reaches a host; the firmware
/// update announces it to the gateway as the address of its file server.
class SourceIpAddressResolver
{
public:
    using InterfaceLister = std::function<QList<NetworkInterfaceAddresses>()>;

    /// `listInterfaces` defaults to the PC's interfaces without loopback and
    /// link-local addresses, both address families.
    explicit SourceIpAddressResolver(SocketConnectionTester &tester,
                                     InterfaceLister listInterfaces = {});
    virtual ~SourceIpAddressResolver() = default;

    /// The first local address from which a connection to `host` succeeds,
    /// tried one after the other. A resolver released meanwhile ends the
    /// call with `core::ObjectReleasedError`.
    virtual QCoro::Task<std::optional<QString>> resolveSourceIpAddress(QString host);
    QCoro::Task<std::optional<QString>> checkIpConnectivity(QString host, QString localAddress);
    QCoro::Task<QStringList> getAllAddresses(QList<NetworkInterfaceAddresses> interfaces);
    QCoro::Task<QList<NetworkInterfaceAddresses>> getAllNetworkInterfaces();

    static QList<NetworkInterfaceAddresses> platformInterfaces();

private:
    SocketConnectionTester &m_tester;
    InterfaceLister m_listInterfaces;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
