/*
 * Prints labelled time marks against a start taken from a clock. The constructor and resetTime set
 * that start; printTime reports the distance from it and from the previous mark.
 */
#include "stopwatch_printer.h"

#include <QDebug>

namespace orbilume::core {

StopwatchPrinter::StopwatchPrinter(Clock &clock, Sink sink)
    : m_clock(clock)
    , m_sink(sink ? std::move(sink) : [](const QString &line) { qDebug().noquote() << line; })
    , m_start(clock.monotonic())
{}

StopwatchPrinter &StopwatchPrinter::shared()
{
    static StopwatchPrinter printer(systemClock());
    return printer;
}

void StopwatchPrinter::printTime(const QString &label)
{
    const qint64 now = elapsed();
    // The label goes in last, so a "%1" inside it is printed as it stands.
    m_sink(QStringLiteral("%1 (+%2) >>> %3").arg(now).arg(now - m_lastPrinted).arg(label));
    m_lastPrinted = now;
}

void StopwatchPrinter::resetTime()
{
    m_start = m_clock.monotonic();
    m_lastPrinted = 0;
    m_sink(QStringLiteral(">>>>>>> TIME RESET!!! <<<<<<<<<"));
}

qint64 StopwatchPrinter::elapsed() const
{
    return (m_clock.monotonic() - m_start).count();
}

} // namespace orbilume::core
