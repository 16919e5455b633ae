#pragma once

#include "core/qv_logger.h"

#include <QStringList>

namespace orbilume::test {

/// Collects what the logger writes while it lives.
class LogCapture
{
public:
    LogCapture()
        : m_previous(
            core::QvLogger::instance().setSink([this](const QString &line) { lines.append(line); }))
    {}
    ~LogCapture() { core::QvLogger::instance().setSink(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    /// The lines of errors that escaped a callback or a detached task
    /// ("<what> failed: <reason>").
    QStringList escaped() const { return lines.filter(QStringLiteral(" failed: ")); }

    QStringList lines;

private:
    core::QvLogger::Sink m_previous;
};

} // namespace orbilume::test
