#pragma once

#include <QString>

namespace orbilume::infrastructure {

/// Temporary files and file writes of the backups. Every temporary file
/// gets a new folder of its own that only this user may enter, so a file or
/// link another local user placed in the shared temporary folder is never
/// followed, read or overwritten.
class FileSystemUtil
{
public:
    /// Folders go into `temporaryDirectory` (the system's temporary folder
    /// by default).
    explicit FileSystemUtil(QString temporaryDirectory = {});

    QString getTempDirectory() const { return m_temporaryDirectory; }
    /// The path of `fileName` in a new private folder (the file itself is
    /// not created). The name must be a plain file name. Throws
    /// `std::runtime_error` when the folder cannot be made.
    QString getTemporaryFile(const QString &fileName) const;
    /// Removes a file of `getTemporaryFile` and its folder; true when the
    /// file is gone afterwards.
    static bool removeTemporaryFile(const QString &path);
    /// Copies the regular file `source` to `path` piece by piece, creating
    /// or replacing the file as a whole (a failed copy leaves an earlier file
    /// as it was); false on any failure, also when `source` holds more than
    /// `maxBytes`. Blocks: for a worker thread.
    static bool copyToFile(const QString &source, const QString &path, qint64 maxBytes);

private:
    QString m_temporaryDirectory;
};

} // namespace orbilume::infrastructure
