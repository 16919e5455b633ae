#pragma once

#include "documents_firmware_files_helper.h"

#include <QHostAddress>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QThread;

namespace orbilume::infrastructure {

class UpdateFileServerWorker;

/// Where the firmware file server listens, and what it grants a connection.
struct UpdateFileServerSettings
{
    /// Every IPv4 address of the PC by default; loopback in tests.
    QHostAddress bindAddress{QHostAddress::AnyIPv4};
    /// The gateway fetches from this port; 0 picks a free one (tests).
    quint16 port = 9000;
    /// From the connection until the request's head is complete.
    std::chrono::milliseconds headTimeout{10000};
    /// The longest pause of an answer's reader before the connection is
    /// dropped.
    std::chrono::milliseconds idleTimeout{30000};
    /// Connections open at once; further ones are dropped at once, so that
    /// held connections cannot use up the descriptors.
    int maxConnections = 16;
};

/// The HTTP server from which the gateway fetches a firmware update: it
/// runs in a thread of its own, answers GET only (HEAD 405, anything else
/// 401) and only to the one peer it was started for (others 403), serves
/// the files of the firmware folders by their last path segment (404 for
/// anything else, reported as a file error), streams a file as the reader
/// takes it, compresses with gzip when the client accepts it (once per
/// file), and counts the kilobytes of each file it answers with. A Range
/// header is ignored: every answer is the whole file. One start per
/// instance.
class UpdateFileServer : public QObject
{
    Q_OBJECT

public:
    UpdateFileServer(DocumentsFirmwareFilesHelper files, UpdateFileServerSettings settings,
                     QObject *parent = nullptr);
    ~UpdateFileServer() override;

    /// Starts the server for requests from `allowedPeer`. `onReady` runs
    /// with the bound port once it listens; `onError` runs for each request
    /// that could not be served and when the server cannot listen. Both run
    /// on this object's thread.
    void start(QHostAddress allowedPeer, std::function<void(quint16)> onReady,
               std::function<void()> onError);
    /// Closes the server (open connections are dropped) and ends its thread.
    void stop();

    /// The kilobytes of the firmware files answered with so far: each
    /// file's length divided by 1024, rounded down, added before its answer
    /// goes out.
    qint64 queuedUpdateSizeInKb() const { return m_queuedUpdateSizeInKb; }

private:
    DocumentsFirmwareFilesHelper m_files;
    UpdateFileServerSettings m_settings;
    QThread *m_thread = nullptr;
    UpdateFileServerWorker *m_worker = nullptr;
    qint64 m_queuedUpdateSizeInKb = 0;
};

} // namespace orbilume::infrastructure
