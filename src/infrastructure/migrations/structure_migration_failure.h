#pragma once

#include "core/qv_logger.h"

#include <QString>

#include <exception>

namespace orbilume::infrastructure {

/// Logs `cause` under the step's title and throws the step's
/// structure-migration exception with `message`.
template<typename Exception>
[[noreturn]] void failStructureMigrationStep(const QString &message, const std::exception &cause)
{
    Exception error(message);
    core::QvLogger::instance().logData(error.migrationException + message + QStringLiteral(": ")
                                           + QString::fromUtf8(cause.what()),
                                       core::LogLevel::warning);
    throw error;
}

} // namespace orbilume::infrastructure
