#include "periodic_timer.h"

namespace orbilume::infrastructure {

PeriodicTimer::PeriodicTimer(core::Clock &clock, core::Milliseconds period,
                             std::function<void()> tick)
    : m_clock(clock)
    , m_period(period)
    , m_tick(std::move(tick))
{
    scheduleNext();
}

void PeriodicTimer::scheduleNext()
{
    m_timer = m_clock.startTimer(m_period, [this] {
        // The next period is due whether or not this tick has finished; the
        // tick runs from a copy, since it may end this timer.
        auto tick = m_tick;
        scheduleNext();
        tick();
    });
}

} // namespace orbilume::infrastructure
