/*
 * Keeps each started timer as a shared `Pending` record in `m_timers` and moves `m_elapsed` by
 * hand. `schedule` stamps the record with its due time and a sequence number, `nextDue` picks the
 * earliest active one, and `fire` retires it before running its callback. The returned
 * `core::Timer` reaches the record only through a `FakeTimerControl`, which cancels by clearing
 * the `active` flag.
 */
#include "fake_clock.h"

#include <QCoreApplication>

#include <algorithm>

namespace orbilume::test {

struct FakeClock::Pending
{
    core::Milliseconds due;
    /// The delay it was started with.
    core::Milliseconds delay;
    quint64 sequence;
    std::function<void()> callback;
    bool active = true;
};

namespace {

// `Pending` is private to `FakeClock`, so the record is held as a `void` pointer beside a pointer
// to its flag. The flag may be touched only while the weak pointer has not expired.
class FakeTimerControl final : public core::Timer::Control
{
public:
    explicit FakeTimerControl(std::weak_ptr<void> pending, bool *active)
        : m_pending(std::move(pending))
        , m_active(active)
    {}
    void cancel() override
    {
        if (!m_pending.expired()) {
            *m_active = false;
        }
    }
    bool isActive() const override { return !m_pending.expired() && *m_active; }

private:
    std::weak_ptr<void> m_pending;
    bool *m_active;
};

} // namespace

void flushEvents()
{
    // Deliveries may queue further deliveries; a few rounds drain any chain
    // the tests build.
    for (int round = 0; round < 32; ++round) {
        QCoreApplication::sendPostedEvents();
    }
}

FakeClock::FakeClock(QDateTime start)
    : m_start(std::move(start))
{}

QDateTime FakeClock::now() const
{
    return m_start.addMSecs(m_elapsed.count());
}

void FakeClock::setNow(const QDateTime &now)
{
    // Shifts the start, not the elapsed time, so pending timers keep their remaining delay. With 5
    // s elapsed, setting 12:00:00 makes the start 11:59:55.
    m_start = now.addMSecs(-m_elapsed.count());
}

core::Timer FakeClock::schedule(core::Milliseconds delay, std::function<void()> callback)
{
    const core::Milliseconds length = std::max(delay, core::Milliseconds(0));
    auto pending = std::make_shared<Pending>(
        Pending{m_elapsed + length, length, m_sequence++, std::move(callback)});
    m_timers.push_back(pending);
    return core::Timer(std::make_unique<FakeTimerControl>(pending, &pending->active));
}

std::shared_ptr<FakeClock::Pending> FakeClock::nextDue() const
{
    std::shared_ptr<Pending> next;
    for (const auto &pending : m_timers) {
        // Timers due at the same moment fire in the order they were started.
        if (pending->active
            && (!next || pending->due < next->due
                || (pending->due == next->due && pending->sequence < next->sequence))) {
            next = pending;
        }
    }
    return next;
}

void FakeClock::fire(const std::shared_ptr<Pending> &pending)
{
    // Retired before the callback runs, so the callback sees its own timer as inactive and may
    // start a new one. `pending` must not refer to an element of `m_timers`, since the erase would
    // destroy it; callers pass their own copy.
    pending->active = false;
    std::erase(m_timers, pending);
    m_elapsed = std::max(m_elapsed, pending->due);
    pending->callback();
    flushEvents();
}

void FakeClock::advance(core::Milliseconds duration)
{
    const core::Milliseconds target = m_elapsed + duration;
    flushEvents();
    // Looked up afresh each round, so timers started by callbacks count too: with a timer that
    // restarts itself every 30 ms, advancing by 100 fires at 30, 60 and 90.
    while (auto next = nextDue()) {
        if (next->due > target) {
            break;
        }
        fire(next);
    }
    m_elapsed = target;
    // Cancelled timers stay in the list, skipped by `nextDue`, until they are dropped here.
    std::erase_if(m_timers, [](const auto &pending) { return !pending->active; });
}

bool FakeClock::advanceToNextTimer()
{
    flushEvents();
    auto next = nextDue();
    if (!next) {
        return false;
    }
    fire(next);
    return true;
}

std::optional<core::Milliseconds> FakeClock::timeToNextTimer() const
{
    const auto next = nextDue();
    if (!next) {
        return std::nullopt;
    }
    return next->due - m_elapsed;
}

std::optional<core::Milliseconds> FakeClock::delayOfNextTimer() const
{
    const auto next = nextDue();
    if (!next) {
        return std::nullopt;
    }
    return next->delay;
}

bool FakeClock::hasPendingTimers() const
{
    return nextDue() != nullptr;
}

} // namespace orbilume::test
