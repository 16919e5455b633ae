// The drawing archives (zip, tar) on any bytes: the listing names only
// regular files confined below the archive (no absolute name, no way up, no
// link), each listed entry reads or fails with DxfImportError, never more
// than the bound; anything else fails with DxfImportError.

#include "fuzz_check.h"

#include "core/qv_logger.h"
#include "infrastructure/structure_import/archive_entries.h"
#include "infrastructure/structure_import/dxf/dxf_import_error.h"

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
    if (size == 0) {
        return 0;
    }
    constexpr qint64 kBound = 1 << 16;
    const auto format =
        data[0] % 2 == 0 ? ArchiveEntries::Format::zip : ArchiveEntries::Format::tar;
    const QByteArray archive(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        for (const ArchiveEntries::Entry &entry : ArchiveEntries::listFiles(archive, format)) {
            FUZZ_CHECK(ArchiveEntries::isConfinedName(entry.name));
            try {
                FUZZ_CHECK(ArchiveEntries::read(archive, format, entry.index, kBound).size()
                           <= kBound);
            } catch (const DxfImportError &) {
            }
        }
    } catch (const DxfImportError &) {
    }
    return 0;
}
