/*
 * Carries progress from a worker to the thread that built the relay, through a shared state
 * holding one pending report. The reporter stores a report under the mutex and queues a delivery
 * unless one is already waiting; the delivery takes whatever is pending by then and hands it to
 * the callback. The reporter and the queued calls share ownership of the state, so it can outlive
 * the relay.
 */
#include "progress_relay.h"

#include "core/event_loop.h"
#include "core/guarded_call.h"

#include <QMetaObject>

#include <mutex>
#include <optional>

namespace orbilume::infrastructure {

struct ProgressRelay::State
{
    /// Touched only on the relay's thread.
    domain::ImportTask::ProgressCallback callback;
    QObject *receiver = nullptr;

    std::mutex mutex;
    std::optional<domain::ImportProgress> pending;
    bool posted = false;

    std::optional<domain::ImportProgress> take()
    {
        // The lock ends before the callback runs, so a slow callback does not hold up the worker.
        const std::lock_guard lock(mutex);
        posted = false;
        return std::exchange(pending, std::nullopt);
    }

    void deliver(std::optional<domain::ImportProgress> progress)
    {
        if (progress && callback) {
            core::callGuarded(QStringLiteral("Import progress"), [&] { callback(*progress); });
        }
    }
};

ProgressRelay::ProgressRelay(domain::ImportTask::ProgressCallback callback)
    : m_state(std::make_shared<State>())
{
    m_state->callback = std::move(callback);
    // The deliveries run on this thread.
    m_state->receiver = core::eventLoopReceiver();
}

ProgressRelay::~ProgressRelay()
{
    // The worker may still hold the state; the callback goes with the relay.
    m_state->callback = nullptr;
}

void ProgressRelay::flush()
{
    // Empties the pending slot, so a delivery that is still queued finds nothing to report.
    m_state->deliver(m_state->take());
}

ProgressRelay::Reporter ProgressRelay::reporter() const
{
    if (!m_state->callback || m_state->receiver == nullptr) {
        return {};
    }
    // Starting at -1 lets a first report of 0 percent through; 50 of 200 bytes give 25, and a
    // total of 0 counts as 100.
    return [state = m_state, lastPercent = qint64(-1)](domain::ImportProgress progress) mutable {
        const qint64 percent =
            progress.totalBytes > 0 ? progress.bytesRead * 100 / progress.totalBytes : 100;
        if (percent == lastPercent) {
            return;
        }
        lastPercent = percent;
        const std::lock_guard lock(state->mutex);
        state->pending = progress;
        if (state->posted) {
            return;
        }
        state->posted = true;
        QMetaObject::invokeMethod(
            state->receiver, [state] { state->deliver(state->take()); }, Qt::QueuedConnection);
    };
}

} // namespace orbilume::infrastructure
