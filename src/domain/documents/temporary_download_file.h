#pragma once

#include <QString>

namespace orbilume::domain {

/// A file downloaded from the gateway into the temporary directory. The
/// receiver deletes the file when it no longer needs it.
struct TemporaryDownloadFile
{
    /// The absolute path of the file in the temporary directory.
    QString file;
    /// The name to offer when the file is saved.
    QString fileName;

    bool operator==(const TemporaryDownloadFile &) const = default;
};

} // namespace orbilume::domain
