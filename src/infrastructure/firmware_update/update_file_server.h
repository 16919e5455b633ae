#pragma once

#include "documents_firmware_files_helper.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>

class QThread;

namespace orbilume::infrastructure {

class UpdateFileServerWorker;

/// Where the firmware file server listens.
struct UpdateFileServerSettings
{
    /// Every IPv4 address of the PC by default; loopback in tests.
    QHostAddress bindAddress{QHostAddress::AnyIPv4};
    /// The gateway fetches from this port; 0 picks a free one (tests).
    quint16 port = 9000;
};

/// The HTTP server from which the gateway fetches a firmware update: it
/// runs in a thread of its own, answers GET only (anything else 401) and
/// only to the one peer it was started for (others 403), serves the files
/// of the firmware folders by their last path segment (404 for anything
/// else, reported as a file error), compresses with gzip when the client
/// accepts it, and counts what it has sent. One start per instance.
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

    /// The kilobytes of firmware files sent so far (compressed answers
    /// count by the share of the file they carried).
    qint64 queuedUpdateSizeInKb() const { return m_servedBytes / 1024; }

private:
    DocumentsFirmwareFilesHelper m_files;
    UpdateFileServerSettings m_settings;
    QThread *m_thread = nullptr;
    UpdateFileServerWorker *m_worker = nullptr;
    qint64 m_servedBytes = 0;
};

} // namespace orbilume::infrastructure
