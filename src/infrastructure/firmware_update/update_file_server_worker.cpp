/*
 * Answers firmware requests over HTTP, all in the worker's thread. accept() enters a new socket in
 * the connection table, arms its timer and refuses foreign peers; read() gathers the request head
 * until it parses, serve() picks the file and writes the answer's head, and pump() feeds the body
 * as the socket drains. The table decides whether a connection still exists: drop() takes the
 * entry out, and the socket callbacks look it up there first, so a late signal finds nothing to
 * work on.
 */
#include "update_file_server_worker.h"

#include "file_server_request.h"
#include "gzip_compress.h"

#include "core/guarded_call.h"
#include "core/qv_logger.h"

#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kSection = u"firmware update"_s;
/// A body goes out in pieces of this size while less than `kSendWindow`
/// waits to be sent, so that an answer costs memory by what the reader
/// takes, not by the file's size.
constexpr qint64 kSendPiece = 64 * 1024;
// With nothing waiting, four pieces of 64 KB fill the window and pump() pauses until bytes have
// gone out. The check comes before each piece, so a little under 320 KB can wait at most.
constexpr qint64 kSendWindow = 256 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    }
    return "Error";
}

/// IPv4 peers may arrive in their IPv6-mapped form.
bool samePeer(const QHostAddress &a, const QHostAddress &b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

void log(const QString &message, core::LogLevel level)
{
    core::QvLogger::instance().logData(message, level, kSection);
}

} // namespace

/// One connection: its request head as it arrives, its time-out (for the
/// head first, then for each pause of the reader) and what is left of its
/// answer's body.
struct UpdateFileServerWorker::Connection
{
    QTcpSocket *socket = nullptr;
    QByteArray request;
    QTimer timer;
    // Set with the one answer a connection gets; read() discards what arrives afterwards.
    bool answered = false;
    /// The body: read from `file` piece by piece, or the compressed `body`.
    std::unique_ptr<QFile> file;
    // Stays empty when a file is streamed and for answers without a body; pump() tells the cases
    // apart by this.
    QByteArray body;
    // Bytes not yet handed to the socket; for the compressed body it also gives the read position.
    qint64 bodyLeft = 0;
};

UpdateFileServerWorker::UpdateFileServerWorker(DocumentsFirmwareFilesHelper files,
                                               UpdateFileServerSettings settings,
                                               QHostAddress allowedPeer)
    : m_files(std::move(files))
    , m_settings(std::move(settings))
    , m_allowedPeer(allowedPeer)
{}

UpdateFileServerWorker::~UpdateFileServerWorker()
{
    // The sockets are children, deleted after the connections: none may
    // call back into this object on its way out.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
        socket->disconnect(this);
    }
}

// Has to run in the worker's thread, since the server made here belongs to the thread that creates
// it.
void UpdateFileServerWorker::listen()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &UpdateFileServerWorker::accept);
    if (!m_server->listen(m_settings.bindAddress, m_settings.port)) {
        Q_EMIT listenFailed(m_server->errorString());
        return;
    }
    // The bound port, not the setting, which may be 0.
    Q_EMIT ready(m_server->serverPort());
}

QString UpdateFileServerWorker::close()
{
    if (m_server != nullptr) {
        m_server->close();
    }
    // The sockets are copied out first: drop() erases from the table and would invalidate the
    // iterator of a loop over it.
    std::vector<QTcpSocket *> sockets;
    for (const auto &entry : m_connections) {
        sockets.push_back(entry.first);
    }
    for (QTcpSocket *socket : sockets) {
        drop(socket);
    }
    return u"The firmware file server worker has been terminated."_s;
}

// For example, "/downloads/premium_a.bin" gives the name "premium_a.bin" and the premium folder,
// while "/downloads/a.bin" gives the Wi-Fi folder. "downloads" counts anywhere in the target,
// "premium" only in the name, both case-sensitively. Without a "/", lastIndexOf() returns -1 and
// the name starts at 0, so it is the whole target.
std::unique_ptr<QFile> UpdateFileServerWorker::fileFor(const DocumentsFirmwareFilesHelper &files,
                                                       const QByteArray &target)
{
    const QString uri = QString::fromUtf8(target);
    const QString name = uri.mid(uri.lastIndexOf(u'/') + 1);
    if (uri.contains(u"downloads"_s)) {
        const auto edition = name.contains(u"premium"_s) ? domain::FirmwareEdition::premium
                                                         : domain::FirmwareEdition::wifi;
        return files.getDownloadFiles(edition, name);
    }
    return files.getWifiDocumentsAssetsFile(name);
}

void UpdateFileServerWorker::accept()
{
    // One newConnection signal can stand for several waiting sockets, so they are taken until none
    // is left.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // With a limit of 16, the seventeenth socket is aborted before it gets a table entry, a
        // timer or any callback.
        if (int(m_connections.size()) >= m_settings.maxConnections) {
            log(u"Dropped a connection: %1 are open"_s.arg(m_connections.size()),
                core::LogLevel::warning);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        auto owned = std::make_unique<Connection>();
        Connection &connection = *owned;
        connection.socket = socket;
        // The reference taken above stays valid: the move hands over the pointer, while the
        // Connection stays where it is on the heap.
        m_connections.emplace(socket, std::move(owned));
        // Becomes null if the socket is deleted before the queued time-out is delivered.
        const QPointer<QTcpSocket> watched(socket);
        connection.timer.setSingleShot(true);
        // Queued: the timer belongs to the connection that the drop ends.
        connect(
            &connection.timer, &QTimer::timeout, this,
            [this, watched] {
                if (watched) {
                    drop(watched);
                }
            },
            Qt::QueuedConnection);
        connection.timer.start(m_settings.headTimeout);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
        // The firmware goes to the gateway being updated and to nobody else.
        if (!samePeer(socket->peerAddress(), m_allowedPeer)) {
            log(u"Refused a firmware request from "_s + socket->peerAddress().toString(),
                core::LogLevel::warning);
            // Answered without reading the request. As readyRead and bytesWritten are not
            // connected for this socket, only the disconnection or the timer ends it.
            answer(connection, 403);
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (const auto found = m_connections.find(socket); found != m_connections.end()) {
                core::callGuarded(u"Firmware file request"_s, [&] { read(*found->second); });
            }
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (const auto found = m_connections.find(socket); found != m_connections.end()) {
                Connection &writing = *found->second;
                // Any progress restarts the pause, so a long transfer has no overall limit: with
                // the default, only 30 s without a byte sent ends it.
                writing.timer.start(m_settings.idleTimeout);
                core::callGuarded(u"Firmware file answer"_s, [&] { pump(writing); });
            }
        });
    }
}

// Ends a connection whatever the reason: time-out, disconnection, failed read or shutdown. A
// second call for the same socket finds no entry and does nothing. The Connection is destroyed on
// return, so a caller must not use its reference afterwards.
void UpdateFileServerWorker::drop(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end()) {
        return;
    }
    // Out of the table first: the abort below reports the disconnection.
    const std::unique_ptr<Connection> ended = std::move(found->second);
    m_connections.erase(found);
    socket->abort();
    // Deferred, because this can run inside a signal of this very socket.
    socket->deleteLater();
}

void UpdateFileServerWorker::read(Connection &connection)
{
    if (connection.answered) {
        // Whatever follows the head is not kept.
        connection.socket->readAll();
        return;
    }
    // A head may arrive in several parts, so each is appended and the whole is parsed again.
    // Subtracting what is already held keeps the buffer within kMaxHeadBytes + 4.
    connection.request +=
        connection.socket->read(FileServerRequest::kMaxHeadBytes + 4 - connection.request.size());
    const FileServerRequest request = FileServerRequest::parse(connection.request);
    // The timer is not restarted here: a head sent byte by byte must still be complete within
    // headTimeout.
    if (request.outcome == FileServerRequest::Outcome::incomplete) {
        return;
    }
    if (request.outcome == FileServerRequest::Outcome::malformed) {
        answer(connection, 400);
        return;
    }
    log(u"Firmware file server: "_s + QString::fromLatin1(request.method) + u' '
            + QString::fromUtf8(request.target),
        core::LogLevel::info);
    if (request.method == "HEAD") {
        answer(connection, 405, {{"Allow", "GET"}});
        return;
    }
    if (request.method != "GET") {
        answer(connection, 401);
        return;
    }
    serve(connection, request.target, request.acceptsGzip);
}

void UpdateFileServerWorker::serve(Connection &connection, const QByteArray &target, bool gzip)
{
    std::unique_ptr<QFile> file = fileFor(m_files, target);
    if (!file) {
        log(u"Firmware file not found: "_s + QString::fromUtf8(target), core::LogLevel::exception);
        answer(connection, 404);
        Q_EMIT fileError();
        return;
    }
    // Counts the file's own length even when a shorter gzip body goes out: 1,500,000 bytes count
    // as 1464.
    Q_EMIT served(file->size() / 1024);
    QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "application/octet-stream"},
                                                     {"X-Stream-Progress", "true"}};
    if (gzip) {
        // Content-Length must be known before the first body byte, so the gzip form is made whole
        // in memory instead of being streamed.
        connection.body = compressed(*file);
        connection.bodyLeft = connection.body.size();
        headers.emplaceBack("Content-Encoding", "gzip");
    } else {
        connection.bodyLeft = file->size();
        connection.file = std::move(file);
    }
    connection.answered = true;
    connection.timer.start(m_settings.idleTimeout);
    connection.socket->write(head(200, connection.bodyLeft, headers));
    pump(connection);
}

// Started by serve() and resumed by each bytesWritten signal until the body is used up. It may
// drop the connection, so callers do nothing with it afterwards.
void UpdateFileServerWorker::pump(Connection &connection)
{
    while (connection.bodyLeft > 0 && connection.socket->bytesToWrite() < kSendWindow) {
        const qint64 length = std::min(kSendPiece, connection.bodyLeft);
        // In a compressed body of 100,000 bytes, 34,464 are left after the first piece, so the
        // next one starts at 65,536.
        const QByteArray piece =
            connection.file
                ? connection.file->read(length)
                : connection.body.mid(connection.body.size() - connection.bodyLeft, length);
        if (piece.isEmpty()) {
            // The file shrank or cannot be read on: the answer cannot end well.
            log(u"Firmware file read failed"_s, core::LogLevel::exception);
            drop(connection.socket);
            return;
        }
        connection.bodyLeft -= piece.size();
        connection.socket->write(piece);
    }
    // Answers from answer() also get here through bytesWritten, but have neither file nor body and
    // close themselves. Clearing both below keeps later signals from closing twice; an empty file
    // still passes, as its `file` is set.
    if (connection.bodyLeft == 0 && (connection.file || !connection.body.isEmpty())) {
        connection.file.reset();
        connection.body.clear();
        // Sends what still waits before closing; the disconnected signal then leads to drop().
        connection.socket->disconnectFromHost();
    }
}

QByteArray UpdateFileServerWorker::head(int status, qint64 bodyBytes,
                                        const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const auto &[name, value] : headers) {
        head += name + ": " + value + "\r\n";
    }
    // Announces the close, as a connection carries one answer only; a bare 404 has Content-Length
    // 0.
    head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\nConnection: close\r\n\r\n";
    return head;
}

void UpdateFileServerWorker::answer(Connection &connection, int status,
                                    const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    connection.answered = true;
    // Replaces the head's time-out, so a peer that does not take the answer is dropped after
    // idleTimeout.
    connection.timer.start(m_settings.idleTimeout);
    connection.socket->write(head(status, 0, headers));
    connection.socket->disconnectFromHost();
}

// Expects `file` open at its start, since readAll() reads from the current position. A changed
// modification time or size makes the entry stale, and the new one replaces it under the same
// path.
QByteArray UpdateFileServerWorker::compressed(QFile &file)
{
    const QFileInfo info(file);
    const QString key = info.absoluteFilePath();
    const auto cached = m_compressed.constFind(key);
    if (cached != m_compressed.constEnd() && cached->modified == info.lastModified()
        && cached->size == info.size()) {
        return cached->body;
    }
    Compressed entry{info.lastModified(), info.size(), gzipCompress(file.readAll())};
    m_compressed.insert(key, entry);
    return entry.body;
}

} // namespace orbilume::infrastructure
