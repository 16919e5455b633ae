/*
 * Packs a site's JSON into a gzip-compressed tar archive in memory and reads it back. Both
 * directions share one entry name, and unpacking skips other entries until it meets that one. A
 * failed open, an unacceptable size, a short read or text that is no JSON object gives an empty
 * optional.
 */
#include "backup_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace orbilume::tools {

namespace {

constexpr auto kSiteEntry = "site.json";
// A restored site is a few megabytes at most; a larger entry is refused.
constexpr qint64 kMaxSiteBytes = qint64(64) * 1024 * 1024;

struct WriterFree
{
    void operator()(archive *writer) const { archive_write_free(writer); }
};
struct ReaderFree
{
    void operator()(archive *reader) const { archive_read_free(reader); }
};

// The return value tells libarchive how many bytes were taken; the full length means nothing is
// left over.
la_ssize_t appendToBuffer(archive *, void *target, const void *data, size_t length)
{
    static_cast<QByteArray *>(target)->append(static_cast<const char *>(data), qsizetype(length));
    return la_ssize_t(length);
}

} // namespace

QByteArray packSite(const nlohmann::ordered_json &site)
{
    const QByteArray text = QByteArray::fromStdString(site.dump());
    QByteArray packed;
    std::unique_ptr<archive, WriterFree> writer(archive_write_new());
    archive_write_set_format_ustar(writer.get());
    archive_write_add_filter_gzip(writer.get());
    archive_write_open(writer.get(), &packed, nullptr, &appendToBuffer, nullptr);
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname(entry, kSiteEntry);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The tar header holds the size and precedes the data, so this must come before the header is
    // written.
    archive_entry_set_size(entry, text.size());
    archive_write_header(writer.get(), entry);
    archive_write_data(writer.get(), text.constData(), size_t(text.size()));
    archive_entry_free(entry);
    // Closing flushes the remaining compressed bytes through the callback; until then `packed` is
    // incomplete.
    archive_write_close(writer.get());
    return packed;
}

std::optional<nlohmann::ordered_json> unpackSite(const QByteArray &packed)
{
    std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_memory(reader.get(), packed.constData(), size_t(packed.size()))
        != ARCHIVE_OK) {
        return std::nullopt;
    }
    archive_entry *entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        if (QByteArray(archive_entry_pathname(entry)) != kSiteEntry) {
            continue;
        }
        const qint64 size = archive_entry_size(entry);
        // Checked before the buffer is allocated, as the size comes from the archive: 67108864
        // bytes pass, one more does not.
        if (size < 0 || size > kMaxSiteBytes) {
            return std::nullopt;
        }
        QByteArray text(size, Qt::Uninitialized);
        if (archive_read_data(reader.get(), text.data(), size_t(size)) != la_ssize_t(size)) {
            return std::nullopt;
        }
        nlohmann::ordered_json site =
            nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
        // A parse error gives a discarded value instead of an exception; it fails this test, as
        // does an empty entry.
        if (!site.is_object()) {
            return std::nullopt;
        }
        return site;
    }
    return std::nullopt;
}

} // namespace orbilume::tools
