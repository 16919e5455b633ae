/*
 * Lists and extracts the entries of an archive held in memory, using libarchive's forward-only
 * reader. The entry index ties the two together: listing numbers every header, even those it
 * leaves out, and reading counts headers the same way. `ArchiveCursor` keeps its reader open
 * between calls, so rising indexes go on from the current place while an earlier one reopens the
 * archive. Its mutex guards the reader, the position and the byte count, and a failed read
 * discards the reader.
 */
#include "archive_entries.h"

#include "dxf/dxf_import_error.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace orbilume::infrastructure {

namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_read_free)>;

std::string errorOf(archive *reader)
{
    // libarchive returns null when no error text is set, and a `std::string` must not be built
    // from null.
    const char *text = archive_error_string(reader);
    return text != nullptr ? text : "unknown error";
}

// The reader refers to `bytes` without copying them, so the data must outlive the returned
// pointer; the cursor holds its own `m_archive` for this.
ArchivePtr openReader(const QByteArray &bytes, ArchiveEntries::Format format)
{
    ArchivePtr reader(archive_read_new(), &archive_read_free);
    if (!reader) {
        throw DxfImportError("The archive reader cannot be created.");
    }
    // Only the plain formats: a compressed tar has another extension.
    const int supported = format == ArchiveEntries::Format::zip
                              ? archive_read_support_format_zip(reader.get())
                              : archive_read_support_format_tar(reader.get());
    if (supported != ARCHIVE_OK
        || archive_read_open_memory(reader.get(), bytes.constData(),
                                    static_cast<size_t>(bytes.size()))
               != ARCHIVE_OK) {
        throw DxfImportError("The archive cannot be read: " + errorOf(reader.get()));
    }
    return reader;
}

QString nameOf(archive_entry *entry)
{
    // The UTF-8 form is null when the name cannot be converted; the raw bytes are then decoded in
    // the local encoding. An entry without a name gives an empty string, which `isConfinedName`
    // refuses.
    if (const char *utf8 = archive_entry_pathname_utf8(entry)) {
        return QString::fromUtf8(utf8);
    }
    const char *raw = archive_entry_pathname(entry);
    return raw != nullptr ? QString::fromLocal8Bit(raw) : QString();
}

/// Calls `onEntry` for every entry header in order until it returns false.
void forEachEntry(archive *reader, const std::function<bool(archive_entry *, int)> &onEntry)
{
    archive_entry *entry = nullptr;
    for (int index = 0;; ++index) {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF) {
            return;
        }
        // libarchive's codes are negative and fall with severity, so an entry that only raised a
        // warning is still used and anything worse ends the walk.
        if (status < ARCHIVE_WARN) {
            throw DxfImportError("The archive cannot be read: " + errorOf(reader));
        }
        if (!onEntry(entry, index)) {
            return;
        }
    }
}

} // namespace

bool ArchiveEntries::isConfinedName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() > 1 && name.at(1) == QLatin1Char(':'))) {
        return false;
    }
    // Whole components are compared: "a/../b" is refused, while "a..b/c" passes. Both slash kinds
    // separate components, whatever the platform.
    const QStringList parts =
        name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    return !parts.contains(QStringLiteral(".."));
}

std::vector<ArchiveEntries::Entry> ArchiveEntries::listFiles(const QByteArray &archive,
                                                             Format format)
{
    std::vector<Entry> entries;
    ArchivePtr reader = openReader(archive, format);
    forEachEntry(reader.get(), [&](archive_entry *entry, int index) {
        const QString name = nameOf(entry);
        // A hard link can carry the regular file type, so it is tested separately. Skipped entries
        // still use up an index: with a folder first and a drawing second, the drawing is listed
        // with index 1, as `read` expects.
        if (archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr
            && isConfinedName(name)) {
            entries.push_back({name, index});
        }
        return true;
    });
    return entries;
}

QByteArray ArchiveEntries::read(const QByteArray &archive, Format format, int index, qint64 maxSize)
{
    // Each call walks from the first entry again; for several entries of one archive a kept
    // `ArchiveCursor` avoids the repeated walks.
    return ArchiveCursor(archive, format).read(index, maxSize);
}

// Nothing is opened here, so a damaged archive is reported by the first `read`.
ArchiveCursor::ArchiveCursor(QByteArray archive, ArchiveEntries::Format format)
    : m_archive(std::move(archive))
    , m_format(format)
    , m_reader(nullptr, &archive_read_free)
{}

ArchiveCursor::~ArchiveCursor() = default;

QByteArray ArchiveCursor::read(int index, qint64 maxSize)
{
    const std::lock_guard lock(m_mutex);
    if (index < 0) {
        throw DxfImportError("The archive entry is missing.");
    }
    // After reading entry 2, `m_next` is 3: a request for 4 goes on from there, while asking for 2
    // again needs a fresh reader, since libarchive cannot step back.
    if (!m_reader || index < m_next) {
        m_reader = openReader(m_archive, m_format);
        m_next = 0;
        m_inflated = 0;
    }
    // A failure leaves the reader somewhere inside: the next read starts over.
    auto startOver = qScopeGuard([this] { m_reader.reset(); });
    archive_entry *entry = nullptr;
    // `m_next` is at most `index` at this point, so at least one header is read and `entry` is set
    // when the loop ends.
    for (; m_next <= index; ++m_next) {
        const int status = archive_read_next_header(m_reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            throw DxfImportError("The archive entry is missing.");
        }
        if (status < ARCHIVE_WARN) {
            throw DxfImportError("The archive cannot be read: " + errorOf(m_reader.get()));
        }
    }
    const auto fail = [&](const std::string &reason) {
        throw DxfImportError("The archive entry \"" + nameOf(entry).toStdString() + "\" " + reason);
    };
    const qint64 walkBound = kMaxExpansion * qint64(m_archive.size()) + kExpansionSlack;
    // The entry gets the smaller of the caller's limit and what the walk has left. A 50,000 byte
    // archive allows 100 * 50,000 + 1,048,576 = 6,048,576 bytes; after 6,000,000 of them, 48,576
    // remain even if `maxSize` is larger.
    const qint64 bound = std::min(maxSize, walkBound - m_inflated);
    // The size the entry's header declares; without one, any length
    // within the bound passes.
    const bool sizeDeclared = archive_entry_size_is_set(entry) != 0;
    const qint64 declared =
        sizeDeclared ? qint64(archive_entry_size(entry)) : std::numeric_limits<qint64>::max();
    if (sizeDeclared && declared > bound) {
        fail("is too large.");
    }
    QByteArray bytes;
    char buffer[64 * 1024];
    while (true) {
        const la_ssize_t count = archive_read_data(m_reader.get(), buffer, sizeof buffer);
        if (count < 0) {
            fail("cannot be read: " + errorOf(m_reader.get()));
        }
        // A count of 0 marks the end of the entry's data. Only here is the reader kept for the
        // next call; every throw leaves the guard active.
        if (count == 0) {
            startOver.dismiss();
            return bytes;
        }
        // Counted before the checks, so a refused chunk is included and `inflatedBytes` still
        // shows it until the next read starts over.
        m_inflated += count;
        if (bytes.size() + count > bound) {
            fail("is too large.");
        }
        // Without a declared size, `declared` is the largest `qint64` and this test cannot trip.
        if (bytes.size() + count > declared) {
            fail("is longer than its header says.");
        }
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
}

qint64 ArchiveCursor::inflatedBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_inflated;
}

} // namespace orbilume::infrastructure
