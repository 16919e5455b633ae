#pragma once

#include "documents_firmware_files_helper.h"
#include "update_file_server.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QObject>

#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace orbilume::infrastructure {

/// The file server's side in its thread: the listening socket and the
/// requests. It talks to its owner only through its signals.
class UpdateFileServerWorker : public QObject
{
    Q_OBJECT

public:
    UpdateFileServerWorker(DocumentsFirmwareFilesHelper files, UpdateFileServerSettings settings,
                           QHostAddress allowedPeer);
    ~UpdateFileServerWorker() override;

    void listen();
    /// Drops every connection and stops listening; answers the worker's
    /// farewell.
    QString close();

    /// The file a request names, by the file server's rule: the name is what
    /// follows the last "/" of the request target as it stands; a target
    /// containing "downloads" reads the download folder of the edition its
    /// file name names ("premium", else Wi-Fi), any other the delivered
    /// Wi-Fi firmware. None when there is no such file.
    static std::unique_ptr<QFile> fileFor(const DocumentsFirmwareFilesHelper &files,
                                          const QByteArray &target);

Q_SIGNALS:
    void ready(quint16 port);
    void listenFailed(QString error);
    /// A file of `kilobytes` (its length divided by 1024, rounded down) is
    /// about to be answered with.
    void served(qint64 kilobytes);
    void fileError();

private:
    struct Connection;
    struct Compressed
    {
        QDateTime modified;
        qint64 size = 0;
        QByteArray body;
    };

    void accept();
    void read(Connection &connection);
    void serve(Connection &connection, const QByteArray &target, bool gzip);
    /// Writes more of the body while little waits to be sent; closes at its end.
    void pump(Connection &connection);
    void drop(QTcpSocket *socket);
    /// The head of an answer; `bodyBytes` is its Content-Length.
    static QByteArray head(int status, qint64 bodyBytes,
                           const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    /// Writes a whole small answer and closes.
    void answer(Connection &connection, int status,
                const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    /// The gzip form of `file`, compressed once per file and kept while the
    /// file stays unchanged.
    QByteArray compressed(QFile &file);

    DocumentsFirmwareFilesHelper m_files;
    UpdateFileServerSettings m_settings;
    QHostAddress m_allowedPeer;
    QTcpServer *m_server = nullptr;
    std::map<QTcpSocket *, std::unique_ptr<Connection>> m_connections;
    QHash<QString, Compressed> m_compressed;
};

} // namespace orbilume::infrastructure
