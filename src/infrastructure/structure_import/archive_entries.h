#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

struct archive;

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

/// Reads the entries of one archive in memory: a read at a later index goes
/// on from where the last one stopped, so reading the entries in order walks
/// the archive once (an earlier index starts over). Safe to share between
/// threads.
///
/// One walk inflates at most `kMaxExpansion` times the archive's size plus
/// `kExpansionSlack`: drawings compress by far less, a bomb by far more, and
/// it is refused when the bound is reached, not when the entry is whole.
class ArchiveCursor
{
public:
    static constexpr qint64 kMaxExpansion = 100;
    static constexpr qint64 kExpansionSlack = qint64(1) << 20;

    ArchiveCursor(QByteArray archive, ArchiveEntries::Format format);
    ~ArchiveCursor();
    ArchiveCursor(const ArchiveCursor &) = delete;
    ArchiveCursor &operator=(const ArchiveCursor &) = delete;

    /// As `ArchiveEntries::read`; also refuses an entry whose declared size
    /// is over the bound before inflating any of it, one that inflates past
    /// its declared size, and one that takes the walk past its bound.
    QByteArray read(int index, qint64 maxSize);
    /// The bytes inflated since the cursor last started from the first entry.
    qint64 inflatedBytes() const;

private:
    const QByteArray m_archive;
    const ArchiveEntries::Format m_format;
    mutable std::mutex m_mutex;
    std::unique_ptr<archive, int (*)(archive *)> m_reader;
    /// The index of the entry the next header read reaches.
    int m_next = 0;
    qint64 m_inflated = 0;
};

} // namespace orbilume::infrastructure
