// Firmware unpacking on any archive (whatever libarchive reads): it unpacks
// or fails with FirmwareArchiveError, and in either case the target folder
// holds only folders and regular files, nothing reaches beyond it, and no
// more than the archive's bound is written.

#include "fuzz_check.h"

#include "core/qv_logger.h"
#include "infrastructure/firmware_update/firmware_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace orbilume::infrastructure;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    orbilume::core::QvLogger::instance().setSink([](const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The archive beside the target, so that an escape would land in the
    // outer folder, where it is looked for.
    QTemporaryDir outer;
    QFile archive(outer.filePath(QStringLiteral("firmware.zip")));
    FUZZ_CHECK(archive.open(QIODevice::WriteOnly));
    archive.write(reinterpret_cast<const char *>(data), qint64(size));
    archive.close();
    const QString target = outer.filePath(QStringLiteral("target"));
    FUZZ_CHECK(QDir().mkdir(target));
    try {
        unpackFirmwareArchive(archive.fileName(), target);
    } catch (const FirmwareArchiveError &) {
    }
    FUZZ_CHECK(QDir(outer.path())
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               == (QStringList{QStringLiteral("firmware.zip"), QStringLiteral("target")}));
    qint64 written = 0;
    QDirIterator walk(target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry(walk.next());
        FUZZ_CHECK(!entry.isSymLink());
        FUZZ_CHECK(entry.isDir() || entry.isFile());
        FUZZ_CHECK(entry.canonicalFilePath().startsWith(QDir(target).canonicalPath() + u'/'));
        written += entry.isFile() ? entry.size() : 0;
    }
    FUZZ_CHECK(written <= qint64(size) * kMaxFirmwareExpansion + kFirmwareUnpackSlack);
    return 0;
}
