#include "event_loop.h"

#include "guarded_call.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace orbilume::core {

QObject *eventLoopReceiver()
{
    // Both live as long as the thread's event loop.
    QObject *receiver = QCoreApplication::instance();
    if (receiver == nullptr || receiver->thread() != QThread::currentThread()) {
        receiver = QAbstractEventDispatcher::instance(QThread::currentThread());
    }
    return receiver;
}

void postToEventLoop(std::function<void()> fn)
{
    // Qt keeps posted events of one priority in FIFO order whatever object
    // receives them, so all queued deliveries share one order.
    QMetaObject::invokeMethod(
        eventLoopReceiver(),
        [fn = std::move(fn)] { callGuarded(QStringLiteral("Queued call"), fn); },
        Qt::QueuedConnection);
}

} // namespace orbilume::core
