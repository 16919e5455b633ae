/*
 * Defines the reasons a backup operation can fail and the exception that carries one of them.
 */
#pragma once

#include <QString>

#include <exception>

namespace orbilume::domain {

/// Why a backup operation failed.
enum class BackupError
{
    createBackupFailed,
    downloadFailed,
    downloadResponseFailed,
    downloadResponseParsingFailed,
    saveFailed,
    deleteBackupException,
    uploadFailed,
};

/// "BackupError.<member>".
QString toString(BackupError error);

class BackupException : public std::exception
{
public:
    explicit BackupException(BackupError error)
        : error(error)
    {}
    // The text is the same for every reason, so handlers must read `error` to tell failures apart.
    const char *what() const noexcept override { return "BackupException"; }

    BackupError error;
};

} // namespace orbilume::domain
