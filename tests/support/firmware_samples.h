#pragma once

// Fake firmware for the tests: an update description with its pieces in a
// folder, and archives of them, made with libarchive. Never real firmware.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>
#include <nlohmann/json.hpp>

#include <utility>

namespace orbilume::test {

/// The files of a fake update of `version`: "update_<version>.json" naming
/// its pieces, and the pieces of the given sizes ("update.zip.part-aa", ...).
inline QList<std::pair<QString, QByteArray>> fakeUpdateFiles(const QString &version,
                                                             const QList<int> &pieceSizes)
{
    QList<std::pair<QString, QByteArray>> files;
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (qsizetype i = 0; i < pieceSizes.size(); ++i) {
        const QString name = QStringLiteral("update.zip.part-a") + QChar(char16_t(u'a' + i));
        names.push_back(name.toStdString());
        files.append({name, QByteArray(pieceSizes[i], char('0' + i))});
    }
    const nlohmann::ordered_json description{{"update_version", version.toStdString()},
                                             {"files", names}};
    files.prepend({QStringLiteral("update_%1.json").arg(version),
                   QByteArray::fromStdString(description.dump())});
    return files;
}

inline void writeFiles(const QString &folder, const QList<std::pair<QString, QByteArray>> &files)
{
    QDir().mkpath(folder);
    for (const auto &[name, bytes] : files) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes);
        }
    }
}

/// A zip archive of `files` (names taken as they are, "../x" too).
inline QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files)
{
    QByteArray zip(1 << 22, Qt::Uninitialized);
    size_t used = 0;
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_memory(writer, zip.data(), size_t(zip.size()), &used);
    for (const auto &[name, bytes] : files) {
        archive_entry *entry = archive_entry_new();
        const QByteArray path = name.toUtf8();
        archive_entry_set_pathname(entry, path.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, bytes.size());
        archive_write_header(writer, entry);
        archive_write_data(writer, bytes.constData(), size_t(bytes.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    zip.truncate(qsizetype(used));
    return zip;
}

} // namespace orbilume::test
