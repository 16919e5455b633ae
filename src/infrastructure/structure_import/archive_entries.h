#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace orbilume::infrastructure {

/// Reads zip and uncompressed tar archives held in memory through libarchive.
/// Entries are only ever read into memory, never written to disk, so no entry
/// name can place a file anywhere.
class ArchiveEntries
{
public:
    enum class Format
    {
        zip,
        tar,
    };

    struct Entry
    {
        /// The entry's full name inside the archive.
        QString name;
        /// Its position among the archive's entries.
        int index = 0;
    };

    /// The regular file entries whose names are safe: no absolute path, no
    /// ".." component; links and folders are left out. Throws `DxfImportError`
    /// when the archive cannot be decoded.
    static std::vector<Entry> listFiles(const QByteArray &archive, Format format);
    /// The bytes of the entry at `index`, at most `maxSize` of them. Throws
    /// `DxfImportError` when it cannot be read or is larger.
    static QByteArray read(const QByteArray &archive, Format format, int index, qint64 maxSize);
    /// Whether an entry name stays inside the folder it would be unpacked to.
    static bool isConfinedName(const QString &name);
};

} // namespace orbilume::infrastructure
