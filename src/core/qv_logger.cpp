/*
 * Filters each message by level and section in shallBeLogged, then hands it to the replaceable
 * m_sink, which starts as Qt debug output under the "orbilume" category.
 */
#include "qv_logger.h"

#include <QLoggingCategory>

namespace orbilume::core {

namespace {
Q_LOGGING_CATEGORY(developerLog, "orbilume")
}

QvLogger &QvLogger::instance()
{
    static QvLogger logger;
    return logger;
}

QvLogger::QvLogger()
    : m_sink([](const QString &message) { qCDebug(developerLog).noquote() << message; })
{}

void QvLogger::logData(const QString &message, std::optional<LogLevel> logLevel,
                       const std::optional<QString> &logSection) const
{
    if (shallBeLogged(logLevel, logSection)) {
        m_sink(message);
    }
}

bool QvLogger::shallBeLogged(std::optional<LogLevel> level,
                             const std::optional<QString> &section) const
{
    // A message without a level passes whatever the minimum is.
    const bool levelPasses = !level || *level >= m_minimumLevel;
    return levelPasses && isLogSectionActive(section);
}

QvLogger::Sink QvLogger::setSink(Sink sink)
{
    // An empty sink would make the next written message throw std::bad_function_call.
    return std::exchange(m_sink, std::move(sink));
}

bool QvLogger::isLogSectionActive(const std::optional<QString> &section) const
{
    if (!section) {
        return true;
    }
    // A section missing from the table counts as switched off.
    return m_sectionSwitches.value(*section, false);
}

} // namespace orbilume::core
