#pragma once

#include "clock.h"

#include <QString>

#include <functional>

namespace orbilume::core {

/// Development timing: prints the elapsed milliseconds of one running
/// stopwatch and the difference to the previous print.
class StopwatchPrinter
{
public:
    using Sink = std::function<void(const QString &)>;

    /// Starts the stopwatch; lines go to `sink` (the debug output by default).
    explicit StopwatchPrinter(Clock &clock, Sink sink = {});

    /// The program's one development stopwatch, on the system clock: the
    /// session-start load resets it, so later marks read from there.
    static StopwatchPrinter &shared();

    /// Prints "<elapsed> (+<difference>) >>> <label>".
    void printTime(const QString &label);
    /// Restarts the stopwatch at zero and prints a reset line.
    void resetTime();

private:
    qint64 elapsed() const;

    Clock &m_clock;
    Sink m_sink;
    Milliseconds m_start;
    qint64 m_lastPrinted = 0;
};

} // namespace orbilume::core
