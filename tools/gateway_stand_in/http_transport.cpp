/*
 * Serves HTTP requests over TLS on a loopback address, with one Connection entry in m_connections
 * for each accepted socket. Bytes pass from onReadyRead, which cuts out and checks one request, to
 * handleRequest, which logs it and asks the responder, and on to send, which writes the answer and
 * takes up what is left in the buffer. A socket missing from m_connections counts as gone, so
 * deferred work looks it up again first. A busy connection stands for one request in m_inFlight,
 * taken out by send or, if the socket goes first, by the disconnect handler.
 */
#include "http_transport.h"

#include "json_depth.h"
#include "self_signed_certificate.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

/// A Content-Length value: decimal digits only, at most `limit`; -1 for
/// anything else (a sign, spaces inside, an overflow), -2 above the limit.
qint64 parseContentLength(const QByteArray &value, qint64 limit)
{
    // Eighteen digits stay below the qint64 maximum of about 9.2e18, so the loop below cannot
    // overflow. A longer run of digits counts as too large without being computed.
    if (value.isEmpty() || value.size() > 18) {
        return value.size() > 18
                       && std::all_of(value.begin(), value.end(),
                                      [](char c) { return c >= '0' && c <= '9'; })
                   ? -2
                   : -1;
    }
    qint64 length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return -1;
        }
        length = length * 10 + (c - '0');
    }
    return length > limit ? -2 : length;
}

// Takes letters only, so a method such as "M-SEARCH" fails here and its request is refused with
// 400.
bool isToken(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// A status not listed still gets a valid status line: 204 goes out as "204 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 522: return "Connection Timed Out";
    default: return "Status";
    }
}

} // namespace

// State of one accepted socket, owned by m_connections; erasing the entry also releases the idle
// timer.
struct HttpTransport::Connection
{
    // Received bytes not yet taken as a request; may already hold the start of the next one.
    QByteArray buffer;
    // True from the moment a request leaves the buffer until its answer is written.
    bool busy = false;
    // Set by the request's "Connection: close" or by an answer without a length; not reset
    // afterwards.
    bool closeAfterAnswer = false;
    /// Set once the connection was refused: it reads nothing more.
    bool closing = false;
    // Replacing or dropping this handle stops the timer behind it.
    std::shared_ptr<void> idleTimer;
};

HttpTransport::HttpTransport(Responder responder, HeaderSource headers, QObject *parent)
    : QObject(parent)
    , m_responder(std::move(responder))
    , m_headers(std::move(headers))
{}

// Defined here because the header only forward-declares Connection and QSslServer, whose
// unique_ptr members need the complete types to be destroyed.
HttpTransport::~HttpTransport()
{
    close();
}

// Applies to timers started from now on; those already running keep their old time-out. Leaving
// out `timers` goes back to QTimer.
void HttpTransport::setIdleTimeout(std::chrono::milliseconds timeout, TimerFactory timers)
{
    m_idleTimeout = timeout;
    m_timers = std::move(timers);
}

// Called when a connection is accepted and after an answer, not when bytes arrive, so a client
// sending a request slowly gets no extra time.
void HttpTransport::startIdleTimer(QTcpSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    // Looks the socket up again when it fires, since the connection may have ended by then; the
    // QPointer is null once the socket is deleted.
    auto expire = [this, guarded = QPointer<QTcpSocket>(socket)] {
        const auto found = m_connections.find(guarded.data());
        // A request being answered is the stand-in's own wait, not idling.
        if (guarded && found != m_connections.end() && !found->second->busy) {
            found->second->closing = true;
            guarded->abort();
        }
    };
    if (m_timers) {
        it->second->idleTimer = m_timers(m_idleTimeout, std::move(expire));
        return;
    }
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    connect(timer.get(), &QTimer::timeout, this, std::move(expire));
    timer->start(m_idleTimeout);
    it->second->idleTimer = std::move(timer);
}

bool HttpTransport::listen(const QHostAddress &address, quint16 port, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    if (!address.isLoopback()) {
        return fail(u"refusing to listen on %1: the stand-in serves loopback addresses only"_s.arg(
            address.toString()));
    }
    // An earlier successful call wins: the address and port asked for now are not compared with
    // the bound ones.
    if (m_server) {
        return true;
    }
    SelfSignedCertificate made;
    try {
        made = makeSelfSignedCertificate(address);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    m_certificate = made.certificate;

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(made.certificate);
    configuration.setPrivateKey(made.key);
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);

    // Kept local until the port is bound, so a failed attempt leaves m_server null, serverPort()
    // at 0 and a later call free to try again.
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    // This signal comes once the connection is in the pending queue, which for a QSslServer is
    // after the TLS handshake.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &HttpTransport::onNewConnection);
    if (!server->listen(address, port)) {
        return fail(u"cannot listen on %1:%2: %3"_s.arg(address.toString(), QString::number(port),
                                                        server->errorString()));
    }
    m_server = std::move(server);
    m_tls = configuration;
    return true;
}

void HttpTransport::close()
{
    // The sockets are children of the server, so they must be dealt with before the server is
    // destroyed.
    closeConnections();
    m_server.reset();
}

quint16 HttpTransport::serverPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

void HttpTransport::closeConnections()
{
    // The map is emptied first, so whatever runs during the loop finds no entry and leaves these
    // sockets alone.
    auto connections = std::exchange(m_connections, {});
    for (auto &[socket, connection] : connections) {
        // Without this, abort() would run the disconnect handler; as that handler no longer counts
        // down, m_inFlight is set to 0 below.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_inFlight = 0;
}

void HttpTransport::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // The entry must exist before startIdleTimer(), which does nothing for an unknown socket.
        m_connections.emplace(socket, std::make_unique<Connection>());
        ++m_acceptedConnections;
        startIdleTimer(socket);
        connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            const auto it = m_connections.find(socket);
            if (it != m_connections.end()) {
                // The client left, or the request was dropped, before its answer; send() will not
                // find the entry, so the count is corrected here.
                if (it->second->busy) {
                    --m_inFlight;
                }
                m_connections.erase(it);
            }
            socket->deleteLater();
        });
    }
}

void HttpTransport::onReadyRead(QTcpSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    Connection &connection = *it->second;
    if (connection.closing) {
        socket->readAll();
        return;
    }
    connection.buffer += socket->readAll();
    // Even a pipelined follower may not grow the buffer beyond one request.
    if (connection.buffer.size() > kMaxHeaderBytes + 4 + kMaxBodyBytes) {
        reject(socket, 413);
        return;
    }
    // One request at a time per connection; a pipelined follower waits in
    // the buffer until the answer before it has been written.
    if (connection.busy) {
        return;
    }
    const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
    // Without a blank line yet, everything buffered counts as header; otherwise headerEnd is
    // itself the header size. Exactly kMaxHeaderBytes is still accepted.
    if (headerEnd < 0 ? connection.buffer.size() > kMaxHeaderBytes : headerEnd > kMaxHeaderBytes) {
        reject(socket, 431);
        return;
    }
    if (headerEnd < 0) {
        return;
    }
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/')
        || !requestLine[2].startsWith("HTTP/1.")) {
        reject(socket, 400);
        return;
    }
    // A request without a Content-Length has no body, so its length stays 0.
    qint64 contentLength = 0;
    bool lengthSeen = false;
    QList<std::pair<QByteArray, QByteArray>> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            reject(socket, 400);
            return;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        headers.append({name, value});
        if (name == "content-length") {
            const qint64 length = parseContentLength(value, kMaxBodyBytes);
            // A repeated length is accepted if it agrees: 5 and 5 pass, 5 and 6 are refused with
            // 400.
            if (length < 0 || (lengthSeen && length != contentLength)) {
                reject(socket, length == -2 ? 413 : 400);
                return;
            }
            contentLength = length;
            lengthSeen = true;
        } else if (name == "transfer-encoding") {
            // Bodies come with a length; nothing else is framed here.
            reject(socket, 400);
            return;
        } else if (name == "connection" && value.toLower() == "close") {
            connection.closeAfterAnswer = true;
        }
    }
    // Skips the blank line's four bytes. For "POST / HTTP/1.1" and "Content-Length: 5", headerEnd
    // is 34, the body starts at 38 and the request ends at 43; in a 50-byte buffer, 7 bytes remain
    // for the next request.
    const qsizetype bodyStart = headerEnd + 4;
    // No parsing state is kept between reads: the header is parsed afresh when more bytes arrive.
    if (connection.buffer.size() < bodyStart + contentLength) {
        return;
    }
    if (nestsDeeperThan(connection.buffer.mid(bodyStart, contentLength))) {
        reject(socket, 400);
        return;
    }
    LoggedRequest request{requestLine[0], requestLine[1],
                          connection.buffer.mid(bodyStart, contentLength),
                          QDateTime::currentDateTimeUtc(), std::move(headers)};
    connection.buffer.remove(0, bodyStart + contentLength);
    connection.busy = true;
    // Must stay last: dropping the request erases the map entry, after which `connection` refers
    // to nothing.
    handleRequest(socket, std::move(request));
}

void HttpTransport::handleRequest(QTcpSocket *socket, LoggedRequest request)
{
    // Logged and counted before the fault knobs are looked at, so dropped and unanswered requests
    // show up too.
    m_log.push_back(request);
    m_maxInFlight = std::max(m_maxInFlight, ++m_inFlight);
    Q_EMIT requestReceived();

    // A count of 2 drops two requests and then stops at 0; a negative count is not decremented and
    // so lasts until it is set again.
    if (m_dropCount != 0) {
        if (m_dropCount > 0) {
            --m_dropCount;
        }
        // `disconnected` takes the request out of the in-flight count.
        socket->abort();
        return;
    }

    // The request stays in the in-flight count, and the idle timer spares a busy connection, so it
    // remains open until the client leaves or closeConnections() runs.
    if (m_silent) {
        // The connection stays busy: anything pipelined behind waits too.
        return;
    }

    // Runs at once even with a delay set: what the responder changes is in effect before the
    // client sees the answer.
    const HttpAnswer answer = m_responder(request, socket->peerAddress().toString());
    if (m_delay.count() <= 0) {
        send(socket, answer);
        return;
    }
    QTimer::singleShot(m_delay, this, [this, guarded = QPointer<QTcpSocket>(socket), answer] {
        if (guarded && m_connections.contains(guarded.data())) {
            send(guarded.data(), answer);
        }
    });
}

void HttpTransport::send(QTcpSocket *socket, const HttpAnswer &answer)
{
    // The entry is gone if the connections were closed while the answer was being made.
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    Connection &connection = *it->second;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
                      + reasonPhrase(answer.status) + "\r\n";
    QByteArray contentType = "application/json; charset=utf-8";
    for (const auto &[name, value] : answer.headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
            contentType = value;
        } else {
            head += name + ": " + value + "\r\n";
        }
    }
    head += "Content-Type: " + contentType + "\r\n";
    if (!answer.closeDelimited) {
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    }
    for (const auto &[name, value] : m_headers()) {
        head += name + ": " + value + "\r\n";
    }
    // Without a length only the end of the connection marks the end of the body, so such an answer
    // forces a close.
    connection.closeAfterAnswer = connection.closeAfterAnswer || answer.closeDelimited;
    if (connection.closeAfterAnswer) {
        head += "Connection: close\r\n";
    }
    head += "\r\n";
    socket->write(head + answer.body);

    // Cleared before disconnecting, so the disconnect handler does not take the same request out
    // of the count twice.
    connection.busy = false;
    --m_inFlight;
    if (connection.closeAfterAnswer) {
        socket->disconnectFromHost();
        return;
    }
    startIdleTimer(socket);
    // Bytes already buffered raise no new readyRead, so the follower is started from here. Queuing
    // the call lets send() return first, so a long pipeline does not nest one answer inside
    // another.
    if (!connection.buffer.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, guarded = QPointer<QTcpSocket>(socket)] {
                if (guarded) {
                    onReadyRead(guarded.data());
                }
            },
            Qt::QueuedConnection);
    }
}

// The request is neither logged nor counted. Callers must return right after, since disconnecting
// may remove the entry.
void HttpTransport::reject(QTcpSocket *socket, int status)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end() || it->second->closing) {
        return;
    }
    it->second->closing = true;
    it->second->buffer.clear();
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
                  + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Unlike abort(), this lets the written status go out before the connection closes.
    socket->disconnectFromHost();
}

} // namespace orbilume::tools
