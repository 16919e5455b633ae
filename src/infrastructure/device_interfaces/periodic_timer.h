#pragma once

#include "core/clock.h"

#include <functional>

namespace orbilume::infrastructure {

/// Calls `tick` every `period` on the clock, the first time one period after
/// construction, until the timer is destroyed. A tick may destroy its timer.
class PeriodicTimer
{
public:
    /// `clock` must outlive the timer (the program's clock).
    PeriodicTimer(core::Clock &clock, core::Milliseconds period, std::function<void()> tick);
    PeriodicTimer(const PeriodicTimer &) = delete;
    PeriodicTimer &operator=(const PeriodicTimer &) = delete;

private:
    void scheduleNext();

    core::Clock &m_clock;
    core::Milliseconds m_period;
    std::function<void()> m_tick;
    core::Timer m_timer;
};

} // namespace orbilume::infrastructure
