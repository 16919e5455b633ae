#pragma once

#include "documents_firmware_files_helper.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <optional>

class QTcpServer;
class QTcpSocket;

namespace orbilume::infrastructure {

/// The file server's side in its thread: the listening socket and the
/// requests. It talks to its owner only through its signals.
class UpdateFileServerWorker : public QObject
{
    Q_OBJECT

public:
    UpdateFileServerWorker(DocumentsFirmwareFilesHelper files, QHostAddress bindAddress,
                           quint16 port, QHostAddress allowedPeer);

    void listen();
    void close();

    /// The bytes of a file a request names, by the file server's rule: a
    /// target containing "downloads" reads the download folder of the
    /// edition its file name names ("premium", else Wi-Fi), any other the
    /// delivered Wi-Fi firmware. None when there is no such file.
    static std::optional<QByteArray> fileFor(const DocumentsFirmwareFilesHelper &files,
                                             const QByteArray &target);

Q_SIGNALS:
    void ready(quint16 port);
    void listenFailed(QString error);
    /// `bytes` more of a file's content went out.
    void served(qint64 bytes);
    void fileError();

private:
    void accept();
    void read(QTcpSocket *socket);
    /// Writes the answer and closes; returns the size of its head.
    qint64 answer(QTcpSocket *socket, int status, QByteArray body = {},
                  const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    void serve(QTcpSocket *socket, const QByteArray &target, bool gzip);

    DocumentsFirmwareFilesHelper m_files;
    QHostAddress m_bindAddress;
    quint16 m_port;
    QHostAddress m_allowedPeer;
    QTcpServer *m_server = nullptr;
};

} // namespace orbilume::infrastructure
