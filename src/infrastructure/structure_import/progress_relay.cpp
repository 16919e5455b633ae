#include "progress_relay.h"

#include "core/guarded_call.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace orbilume::infrastructure {

ProgressRelay::ProgressRelay(domain::ImportTask::ProgressCallback callback)
    : m_state(std::make_shared<State>())
{
    m_state->callback = std::move(callback);
    // An object that lives as long as this thread's event loop receives the
    // deliveries, so they run on this thread.
    QObject *receiver = QCoreApplication::instance();
    if (receiver == nullptr || receiver->thread() != QThread::currentThread()) {
        receiver = QAbstractEventDispatcher::instance(QThread::currentThread());
    }
    m_state->receiver = receiver;
}

ProgressRelay::~ProgressRelay()
{
    // Only this thread touches the callback; the worker merely holds the state.
    m_state->callback = nullptr;
}

ProgressRelay::Reporter ProgressRelay::reporter() const
{
    if (!m_state->callback || m_state->receiver == nullptr) {
        return {};
    }
    return [state = m_state, lastPercent = qint64(-1)](domain::ImportProgress progress) mutable {
        const qint64 percent =
            progress.totalBytes > 0 ? progress.bytesRead * 100 / progress.totalBytes : 100;
        if (percent == lastPercent) {
            return;
        }
        lastPercent = percent;
        QMetaObject::invokeMethod(
            state->receiver,
            [state, progress] {
                if (state->callback) {
                    core::callGuarded(QStringLiteral("Import progress"),
                                      [&] { state->callback(progress); });
                }
            },
            Qt::QueuedConnection);
    };
}

} // namespace orbilume::infrastructure
