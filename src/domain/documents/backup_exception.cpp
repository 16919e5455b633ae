/*
 * Turns a backup error into its printable text by using the enumerator's value as an index.
 */
#include "backup_exception.h"

#include <array>

namespace orbilume::domain {

QString toString(BackupError error)
{
    // The order must follow the enum: downloadFailed has the value 1 and picks the second entry.
    static constexpr std::array kNames{"createBackupFailed",
                                       "downloadFailed",
                                       "downloadResponseFailed",
                                       "downloadResponseParsingFailed",
                                       "saveFailed",
                                       "deleteBackupException",
                                       "uploadFailed"};
    return QStringLiteral("BackupError.") + QLatin1String(kNames.at(std::size_t(error)));
}

} // namespace orbilume::domain
