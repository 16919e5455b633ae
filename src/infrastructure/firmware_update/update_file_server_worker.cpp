#include "update_file_server_worker.h"

#include "gzip_compress.h"

#include "core/qv_logger.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kSection = u"firmware update"_s;
constexpr qsizetype kMaxHeaderBytes = 16 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    }
    return "Error";
}

/// IPv4 peers may arrive in their IPv6-mapped form.
bool samePeer(const QHostAddress &a, const QHostAddress &b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

/// What is still to go out of one answer, to count the file's share.
struct PendingAnswer
{
    qint64 headerBytes = 0;
    qint64 bodyBytes = 0;
    qint64 fileBytes = 0;
    qint64 written = 0;
    qint64 reported = 0;
};

} // namespace

UpdateFileServerWorker::UpdateFileServerWorker(DocumentsFirmwareFilesHelper files,
                                               QHostAddress bindAddress, quint16 port,
                                               QHostAddress allowedPeer)
    : m_files(std::move(files))
    , m_bindAddress(std::move(bindAddress))
    , m_port(port)
    , m_allowedPeer(std::move(allowedPeer))
{}

void UpdateFileServerWorker::listen()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &UpdateFileServerWorker::accept);
    if (!m_server->listen(m_bindAddress, m_port)) {
        Q_EMIT listenFailed(m_server->errorString());
        return;
    }
    Q_EMIT ready(m_server->serverPort());
}

void UpdateFileServerWorker::close()
{
    if (m_server != nullptr) {
        m_server->close();
        for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
            socket->abort();
            socket->deleteLater();
        }
    }
}

std::optional<QByteArray> UpdateFileServerWorker::fileFor(const DocumentsFirmwareFilesHelper &files,
                                                          const QByteArray &target)
{
    const QString uri = QUrl::fromPercentEncoding(
        target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
    const QString name = uri.mid(uri.lastIndexOf(u'/') + 1);
    if (uri.contains(u"downloads"_s)) {
        const auto edition = name.contains(u"premium"_s) ? domain::FirmwareEdition::premium
                                                         : domain::FirmwareEdition::wifi;
        return DocumentsFirmwareFilesHelper::readFile(files.downloadDirectory(edition), name);
    }
    return DocumentsFirmwareFilesHelper::readFile(files.wifiFirmwareDocumentsAssetsDirectory(),
                                                  name);
}

void UpdateFileServerWorker::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The firmware goes to the gateway being updated and to nobody else.
        if (!samePeer(socket->peerAddress(), m_allowedPeer)) {
            core::QvLogger::instance().logData(u"Refused a firmware request from "_s
                                                   + socket->peerAddress().toString(),
                                               core::LogLevel::warning, kSection);
            answer(socket, 403);
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void UpdateFileServerWorker::read(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > kMaxHeaderBytes) {
            answer(socket, 400);
        } else {
            socket->setProperty("request", buffer);
        }
        return;
    }
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        answer(socket, 400);
        return;
    }
    const QByteArray &method = requestLine[0];
    const QByteArray &target = requestLine[1];
    core::QvLogger::instance().logData(u"Firmware file server: "_s + QString::fromLatin1(method)
                                           + u' ' + QString::fromUtf8(target),
                                       core::LogLevel::info, kSection);
    if (method != "GET") {
        answer(socket, 401);
        return;
    }
    bool gzip = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "accept-encoding") {
            gzip = line.mid(colon + 1).toLower().contains("gzip");
        }
    }
    serve(socket, target, gzip);
}

void UpdateFileServerWorker::serve(QTcpSocket *socket, const QByteArray &target, bool gzip)
{
    const std::optional<QByteArray> file = fileFor(m_files, target);
    if (!file) {
        core::QvLogger::instance().logData(u"Firmware file not found: "_s
                                               + QString::fromUtf8(target),
                                           core::LogLevel::exception, kSection);
        answer(socket, 404);
        Q_EMIT fileError();
        return;
    }
    QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "application/octet-stream"},
                                                     {"X-Stream-Progress", "true"}};
    QByteArray body = *file;
    if (gzip) {
        body = gzipCompress(body);
        headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
    }
    auto pending = std::make_shared<PendingAnswer>();
    pending->fileBytes = file->size();
    pending->bodyBytes = body.size();
    // What went out counts as the share of the file it carried.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, pending](qint64 bytes) {
        pending->written += bytes;
        const qint64 body =
            std::clamp<qint64>(pending->written - pending->headerBytes, 0, pending->bodyBytes);
        const qint64 share =
            pending->bodyBytes > 0 ? pending->fileBytes * body / pending->bodyBytes : 0;
        if (share > pending->reported) {
            Q_EMIT served(share - pending->reported);
            pending->reported = share;
        }
    });
    pending->headerBytes = answer(socket, 200, std::move(body), headers);
}

qint64 UpdateFileServerWorker::answer(QTcpSocket *socket, int status, QByteArray body,
                                      const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const auto &[name, value] : headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    socket->write(body);
    socket->disconnectFromHost();
    return head.size();
}

} // namespace orbilume::infrastructure
