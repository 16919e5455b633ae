/*
 * Unpacks a firmware archive with libarchive, reading its entries in order and throwing
 * FirmwareArchiveError at the first thing it does not accept. Each header's name goes through
 * confinedName() before a path is built from it, and a regular file's data goes through
 * writeEntry(). One budget of bytes, bytesLeft, is shared by all files of the archive, so many
 * small entries are bounded like one large one. What was written before a failure stays on disk.
 */
#include "firmware_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

namespace orbilume::infrastructure {

namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_read_free)>;

// Callers rely on this never returning: the code after a failed check has no else branch, and the
// switch on the entry type would otherwise run on to count the entry.
[[noreturn]] void fail(const QString &why)
{
    throw FirmwareArchiveError(why.toStdString());
}

/// The entry's name as a relative path below the target, or a failure.
QString confinedName(archive_entry *entry)
{
    const char *raw = archive_entry_pathname_utf8(entry);
    // libarchive gives no UTF-8 name when it cannot convert the stored one; the raw name is then
    // read as UTF-8. An entry without either ends up with an empty name and is refused below.
    if (raw == nullptr) {
        raw = archive_entry_pathname(entry);
    }
    QString name = QString::fromUtf8(raw != nullptr ? raw : "");
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'/')
        || name.contains(u'\\') || name.contains(QChar(0))) {
        fail(QStringLiteral("Archive entry outside the target: ") + name);
    }
    // Backslashes are refused above because Windows takes them as separators, which this split on
    // "/" would not see. Only a whole ".." part counts: "a..b" passes, while "a/../b" fails even
    // though it would stay inside.
    for (const QString &part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral("..")) {
            fail(QStringLiteral("Archive entry outside the target: ") + name);
        }
    }
    return name;
}

/// Writes the entry's data to `path`, charging what it takes on disk to
/// `bytesLeft`. A sparse entry's holes are left to the file system, and the
/// file reaches the entry's full size even when it ends in a hole.
void writeEntry(archive *reader, archive_entry *entry, const QString &path, qint64 &bytesLeft)
{
    const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    // An oversized declaration is refused before the file is created. An entry without a size
    // counts as 0 here and is bounded block by block below.
    if (declared < 0 || declared > bytesLeft) {
        fail(QStringLiteral("The archive unpacks to more than a firmware update: ") + path);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("Cannot write ") + path);
    }
    const void *block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    qint64 end = 0;
    for (;;) {
        const int result = archive_read_data_block(reader, &block, &size, &offset);
        if (result == ARCHIVE_EOF) {
            break;
        }
        if (result != ARCHIVE_OK) {
            fail(QString::fromUtf8(archive_error_string(reader)));
        }
        // Subtracting keeps offset + size from overflowing. With 100 bytes left, a block of 20 at
        // offset 90 fails, since 20 > 10.
        if (offset < 0 || qint64(size) > bytesLeft - offset) {
            fail(QStringLiteral("The archive unpacks to more than a firmware update: ") + path);
        }
        if (!file.seek(offset)
            || file.write(static_cast<const char *>(block), qint64(size)) != qint64(size)) {
            fail(QStringLiteral("Cannot write ") + path);
        }
        end = std::max(end, qint64(offset) + qint64(size));
    }
    // If an entry declares 1000 bytes and its last block ends at 600, the file is grown to 1000
    // and 1000 are charged.
    const qint64 length = std::max(end, declared);
    if (file.size() < length && !file.resize(length)) {
        fail(QStringLiteral("Cannot write ") + path);
    }
    bytesLeft -= length;
}

} // namespace

void unpackFirmwareArchive(const QString &archivePath, const QString &targetFolder)
{
    // The smart pointer frees the reader on each exit, including the throws below.
    ArchivePtr reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_all(reader.get());
    archive_read_support_filter_all(reader.get());
    const QByteArray encodedPath = QFile::encodeName(archivePath);
    if (archive_read_open_filename(reader.get(), encodedPath.constData(), 64 * 1024)
        != ARCHIVE_OK) {
        fail(QString::fromUtf8(archive_error_string(reader.get())));
    }
    const QDir target(targetFolder);
    // Firmware images are compressed already: an archive of them unpacks to
    // little more than its own size. Anything far beyond is no update.
    const qint64 archiveSize = QFileInfo(archivePath).size();
    // A 10 MiB archive may unpack to 10 * 16 + 1 = 161 MiB; from 512 MiB on, the absolute bound of
    // 8 GiB applies.
    qint64 bytesLeft = std::min(kMaxFirmwareUnpackedBytes,
                                archiveSize * kMaxFirmwareExpansion + kFirmwareUnpackSlack);
    archive_entry *entry = nullptr;
    int entries = 0;
    for (;;) {
        const int result = archive_read_next_header(reader.get(), &entry);
        if (result == ARCHIVE_EOF) {
            break;
        }
        if (result != ARCHIVE_OK) {
            fail(QString::fromUtf8(archive_error_string(reader.get())));
        }
        if (entries == kMaxFirmwareEntries) {
            fail(QStringLiteral("The archive holds more entries than a firmware update"));
        }
        const QString name = confinedName(entry);
        // A hard link can carry the type of a regular file, so the switch below would not catch
        // it; symbolic links do fall to its default case.
        if (archive_entry_hardlink(entry) != nullptr) {
            fail(QStringLiteral("Archive entry is a link: ") + name);
        }
        const QString path = target.filePath(name);
        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR:
            if (!QDir().mkpath(path)) {
                fail(QStringLiteral("Cannot create ") + path);
            }
            break;
        case AE_IFREG:
            // An archive need not list a folder before the files in it, so the parent is created
            // here.
            if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
                fail(QStringLiteral("Cannot create the folder of ") + path);
            }
            writeEntry(reader.get(), entry, path, bytesLeft);
            break;
        default: fail(QStringLiteral("Archive entry is no file: ") + name);
        }
        ++entries;
    }
    if (entries == 0) {
        fail(QStringLiteral("Empty firmware archive"));
    }
}

} // namespace orbilume::infrastructure
