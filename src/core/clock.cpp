/*
 * Runs single-shot timers on Qt and supplies the system time. A callback passes through
 * `startTimer`, which guards it against exceptions, then through the virtual `schedule`, which
 * wraps a QTimer in the returned handle; dropping that handle stops the timer.
 */
#include "clock.h"

#include "guarded_call.h"

#include <QElapsedTimer>
#include <QTimer>

namespace orbilume::core {

namespace {

class QtTimerControl final : public Timer::Control
{
public:
    QtTimerControl(Milliseconds delay, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start(delay);
    }
    // The callback may end the timer's owner, and so this control, from
    // inside the timeout signal: the QTimer itself is deleted later.
    ~QtTimerControl() override
    {
        // Stopping first matters: the QTimer outlives this control until the event loop deletes
        // it, and could otherwise still fire.
        m_timer->stop();
        m_timer->deleteLater();
    }
    void cancel() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer *m_timer;
};

class SystemClock final : public Clock
{
public:
    // `elapsed()` is only meaningful after `start()`, so monotonic readings count from this
    // construction.
    SystemClock() { m_elapsed.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    Milliseconds monotonic() const override { return Milliseconds(m_elapsed.elapsed()); }

protected:
    Timer schedule(Milliseconds delay, std::function<void()> callback) override
    {
        return Timer(std::make_unique<QtTimerControl>(delay, std::move(callback)));
    }

private:
    QElapsedTimer m_elapsed;
};

} // namespace

Timer Clock::startTimer(Milliseconds delay, std::function<void()> callback)
{
    return schedule(delay, [callback = std::move(callback)] {
        callGuarded(QStringLiteral("Timer"), callback);
    });
}

Clock &systemClock()
{
    // Built on the first call and shared by all callers until program exit.
    static SystemClock clock;
    return clock;
}

} // namespace orbilume::core
