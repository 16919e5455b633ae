#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::test {

/// Virtual time for tests: timers fire only when the test advances the
/// clock, in the order they fall due, each at its own due time, with the
/// event loop's queued deliveries run before and after each firing.
class FakeClock final : public core::Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    QDateTime now() const override;
    core::Milliseconds monotonic() const override { return m_elapsed; }

    /// Moves time forward by `duration`, firing every timer that falls due.
    void advance(core::Milliseconds duration);
    /// Moves time to the next pending timer and fires it; false when none is pending.
    bool advanceToNextTimer();
    bool hasPendingTimers() const;
    /// How long until the next pending timer falls due; nothing when none is pending.
    std::optional<core::Milliseconds> timeToNextTimer() const;
    /// The delay the next pending timer was started with; nothing when none
    /// is pending.
    std::optional<core::Milliseconds> delayOfNextTimer() const;
    void setNow(const QDateTime &now);

protected:
    core::Timer schedule(core::Milliseconds delay, std::function<void()> callback) override;

private:
    struct Pending;
    std::shared_ptr<Pending> nextDue() const;
    void fire(const std::shared_ptr<Pending> &pending);

    QDateTime m_start;
    core::Milliseconds m_elapsed{0};
    quint64 m_sequence = 0;
    std::vector<std::shared_ptr<Pending>> m_timers;
};

/// Runs the event loop's queued deliveries (and those they queue in turn).
void flushEvents();

} // namespace orbilume::test
