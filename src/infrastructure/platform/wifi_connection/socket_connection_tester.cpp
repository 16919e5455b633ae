/*
 * Tests whether a host accepts a TCP connection from a given local address, by binding a fresh
 * socket to that address and waiting for it to connect, fail or time out. All outcomes meet at one
 * exit that closes the socket and logs a failure.
 */
#include "socket_connection_tester.h"

#include "core/qv_logger.h"
#include "infrastructure/platform/signal_wait.h"

#include <QHostAddress>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

SocketConnectionTester::SocketConnectionTester(core::Clock &clock, quint16 port)
    : m_clock(clock)
    , m_port(port)
{}

QCoro::Task<bool> SocketConnectionTester::tryConnection(QString host, QString localAddress)
{
    auto socket = std::make_unique<QTcpSocket>();
    const QHostAddress local(localAddress);
    bool connected = false;
    // Port 0 lets the system pick a free local port. An address that does not parse or cannot be
    // bound skips the attempt and ends as a failure.
    if (!local.isNull() && socket->bind(local, 0)) {
        socket->connectToHost(host, m_port);
        QTcpSocket *raw = socket.get();
        // (No co_await inside || or ?: - g++ 12 miscompiles that.)
        connected = raw->state() == QAbstractSocket::ConnectedState;
        if (!connected) {
            auto waiting = detail::waitForOutcome(
                m_clock, connectTimeout, [raw](QObject *context, auto finish) {
                    QObject::connect(raw, &QTcpSocket::connected, context,
                                     [finish] { finish(true); });
                    QObject::connect(raw, &QTcpSocket::errorOccurred, context,
                                     [finish] { finish(false); });
                });
            connected = co_await waiting;
        }
    }
    // Closes at once and also drops an attempt still pending after the time-out.
    socket->abort();
    if (!connected) {
        core::QvLogger::instance().logData(u"Failed to connect to "_s + host);
    }
    co_return connected;
}

} // namespace orbilume::infrastructure
