/*
 * Reads this process's memory figures from Linux's /proc and restarts its peak, so that a caller
 * can subtract a baseline from a later peak.
 */
#include "process_memory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <malloc.h>

#include <cstring>

namespace orbilume::bench {

long statusKilobytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name)) {
            // A line "VmRSS:   2048 kB" gives 2048.
            return line.mid(qsizetype(std::strlen(name)) + 1)
                .trimmed()
                .split(' ')
                .value(0)
                .toLong();
        }
    }
    return 0;
}

long resetPeakKilobytes()
{
    // Trimmed first, or freed heap pages still resident would count in the baseline.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
    return statusKilobytes("VmRSS:");
}

} // namespace orbilume::bench
