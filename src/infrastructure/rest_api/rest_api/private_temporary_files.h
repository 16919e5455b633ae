#pragma once

#include <QString>

namespace orbilume::infrastructure {

/// Where downloaded files are put for the moment. Every file is new, has a
/// name no one could guess beforehand and may be read and written by this
/// user only (0600): a file or link another local user placed in the shared
/// temporary folder is never followed, overwritten or read.
class PrivateTemporaryFiles
{
public:
    /// Files go into `directory` (the system's temporary folder by default).
    explicit PrivateTemporaryFiles(QString directory = {});

    /// Creates a new empty private file whose name is `fileName` with a
    /// unique part before its suffix, for a download to replace; answers its
    /// absolute path. The receiver deletes the file. Throws
    /// `std::runtime_error` when the file cannot be created.
    QString reserve(const QString &fileName) const;

private:
    QString m_directory;
};

} // namespace orbilume::infrastructure
