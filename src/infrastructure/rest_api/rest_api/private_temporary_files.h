#pragma once

#include <QByteArray>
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

    /// Writes `content` into a new private file whose name is `fileName`
    /// with a unique part before its suffix; answers its absolute path. The
    /// receiver deletes the file. Throws `std::runtime_error` when the file
    /// cannot be created or written; nothing is left behind then.
    QString write(const QString &fileName, const QByteArray &content) const;

private:
    QString m_directory;
};

} // namespace orbilume::infrastructure
