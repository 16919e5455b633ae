#pragma once

#include "core/clock.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>

#include <map>
#include <memory>

class QSslServer;
class QSslSocket;

namespace orbilume::test {

/// How the hostile server answers every request it reads.
enum class HostileBehaviour
{
    /// 200 with "{}".
    answer,
    /// 200 announcing 1000 bytes, then one byte every 5 s of the clock.
    trickleBody,
    /// 200 announcing 1000 bytes, 10 of them sent, then nothing more.
    holdShortBody,
    /// 200 with a chunked body that never ends.
    endlessChunkedBody,
    /// A status line followed by header lines that never end.
    headerFlood,
    /// 200 with a body of `largeBodyBytes` bytes.
    largeBody,
    /// 200 with "{}", but only 10 s of the clock after the request.
    answerAfterTenSeconds,
    /// Closes the connection as soon as the request is in.
    dropAfterRequest,
    /// 200 announcing 1000 bytes, 17 of them sent, then the connection closes.
    truncatedBody,
};

/// A TLS server on a loopback address that misbehaves on purpose, for the
/// REST caller's tests. Its timed behaviours run on the given (fake) clock.
class HostileTlsServer
{
public:
    HostileTlsServer(QHostAddress address, core::Clock &clock);
    ~HostileTlsServer();

    bool listen(quint16 port);
    QSslCertificate certificate() const { return m_certificate; }

    void setBehaviour(HostileBehaviour behaviour) { m_behaviour = behaviour; }
    void setLargeBodyBytes(qint64 bytes) { m_largeBodyBytes = bytes; }

    /// While set, a request's body is not read beyond what came with its
    /// head, so that the client's writes back up; cleared, reading goes on.
    void setHoldRequestBodies(bool hold);

    /// Request heads read so far.
    int headsSeen() const { return m_headsSeen; }
    /// Complete requests read so far.
    int requestsSeen() const { return m_requestsSeen; }
    /// Request body bytes read so far (bodies are not kept).
    qint64 bodyBytesRead() const { return m_bodyBytesRead; }
    /// The SHA-1 of the last complete request's body.
    QByteArray lastBodyHash() const { return m_lastBodyHash; }
    /// Whether a connection is open whose request has not yet fully arrived.
    bool awaitsRequest() const;
    /// Connections open right now.
    int openConnections() const { return int(m_connections.size()); }
    /// Counts what the server has seen from its clients (connections made
    /// and closed, bytes read): unchanged over a while means a quiet client.
    quint64 clientEvents() const { return m_clientEvents; }

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(QSslSocket *socket);
    void takeBody(Connection &connection, const QByteArray &bytes);
    void respond(QSslSocket *socket, Connection &connection);
    void trickle(QSslSocket *socket, Connection &connection);
    void feed(QSslSocket *socket);

    QHostAddress m_address;
    core::Clock &m_clock;
    QSslCertificate m_certificate;
    std::unique_ptr<QSslServer> m_server;
    std::map<QSslSocket *, std::unique_ptr<Connection>> m_connections;
    HostileBehaviour m_behaviour = HostileBehaviour::answer;
    qint64 m_largeBodyBytes = qint64(100) * 1024 * 1024;
    bool m_holdBodies = false;
    int m_headsSeen = 0;
    int m_requestsSeen = 0;
    qint64 m_bodyBytesRead = 0;
    QByteArray m_lastBodyHash;
    quint64 m_clientEvents = 0;
};

} // namespace orbilume::test
