/*
 * Runs the firmware HTTP server in a thread of its own and relays its results to the owner's
 * thread. start() builds the worker, moves it over and connects its signals before asking it to
 * listen; the results come back queued, so the callbacks and the kilobyte count need no lock.
 * stop() goes the other way round: signals cut, sockets closed in their own thread, then the
 * thread ended.
 */
#include "update_file_server.h"

#include "update_file_server_worker.h"

#include "core/qv_logger.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

UpdateFileServer::UpdateFileServer(DocumentsFirmwareFilesHelper files,
                                   UpdateFileServerSettings settings, QObject *parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_settings(std::move(settings))
{}

UpdateFileServer::~UpdateFileServer()
{
    stop();
}

void UpdateFileServer::start(QHostAddress allowedPeer, std::function<void(quint16)> onReady,
                             std::function<void()> onError)
{
    // A start while the server runs is ignored, and its callbacks with it.
    if (m_thread != nullptr) {
        return;
    }
    m_thread = new QThread(this);
    m_thread->setObjectName(u"Firmware file server"_s);
    m_worker = new UpdateFileServerWorker(m_files, m_settings, allowedPeer);
    m_worker->moveToThread(m_thread);
    // moveToThread() takes no object with a parent, so nothing else deletes the worker; deferred
    // deletions still run while the thread finishes.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Queued into this thread: the owner's side changes only here.
    connect(m_worker, &UpdateFileServerWorker::ready, this,
            [onReady](quint16 port) { onReady(port); });
    connect(m_worker, &UpdateFileServerWorker::listenFailed, this, [onError](const QString &error) {
        core::QvLogger::instance().logData(u"The firmware file server cannot listen: "_s + error,
                                           core::LogLevel::exception, u"firmware update"_s);
        onError();
    });
    connect(m_worker, &UpdateFileServerWorker::served, this,
            [this](qint64 kilobytes) { m_queuedUpdateSizeInKb += kilobytes; });
    connect(m_worker, &UpdateFileServerWorker::fileError, this, [onError] { onError(); });
    m_thread->start();
    // Queued, so that the listening socket is created in the worker's thread, once its event loop
    // runs.
    QMetaObject::invokeMethod(m_worker, &UpdateFileServerWorker::listen, Qt::QueuedConnection);
}

void UpdateFileServer::stop()
{
    if (m_thread == nullptr) {
        return;
    }
    // What the close below sets off no longer reaches the owner's callbacks.
    disconnect(m_worker, nullptr, this, nullptr);
    QString farewell;
    // Waits for the worker's event loop, so it must come before quit() and never run on the
    // worker's own thread, where it would deadlock.
    QMetaObject::invokeMethod(m_worker, &UpdateFileServerWorker::close,
                              Qt::BlockingQueuedConnection, &farewell);
    core::QvLogger::instance().logData(u"Received the following message: "_s + farewell,
                                       core::LogLevel::info, u"firmware update"_s);
    m_thread->quit();
    // A QThread must not be destroyed while it still runs.
    m_thread->wait();
    m_thread = nullptr;
    m_worker = nullptr;
}

} // namespace orbilume::infrastructure
