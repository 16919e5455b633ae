#include "event_loop.h"

#include "guarded_call.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace orbilume::core {

void postToEventLoop(std::function<void()> fn)
{
    // A queued call to an object that lives as long as the thread's event
    // loop (the application, or on other threads the thread's dispatcher).
    // Qt keeps posted events of one priority in FIFO order whatever object
    // receives them, so all queued deliveries share one order.
    QObject *receiver = QCoreApplication::instance();
    if (receiver == nullptr || receiver->thread() != QThread::currentThread()) {
        receiver = QAbstractEventDispatcher::instance(QThread::currentThread());
    }
    QMetaObject::invokeMethod(
        receiver, [fn = std::move(fn)] { callGuarded(QStringLiteral("Queued call"), fn); },
        Qt::QueuedConnection);
}

} // namespace orbilume::core
