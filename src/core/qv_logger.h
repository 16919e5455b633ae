#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace orbilume::core {

enum class LogLevel
{
    verbose,
    info,
    warning,
    exception
};

/// The program's logger. A message that names a section is written only when
/// that section is switched on; nothing switches a section on, so only
/// messages without a section reach the developer log.
class QvLogger
{
public:
    using Sink = std::function<void(const QString &)>;

    static QvLogger &instance();

    void logData(const QString &message, std::optional<LogLevel> logLevel = std::nullopt,
                 const std::optional<QString> &logSection = std::nullopt) const;
    bool shallBeLogged(std::optional<LogLevel> level, const std::optional<QString> &section) const;

    /// Where written messages go; the developer log by default. Tests swap it
    /// to read what was written and get the previous sink back.
    Sink setSink(Sink sink);

private:
    QvLogger();
    bool isLogSectionActive(const std::optional<QString> &section) const;

    LogLevel m_minimumLevel = LogLevel::verbose;
    QHash<QString, bool> m_sectionSwitches;
    Sink m_sink;
};

} // namespace orbilume::core
