// The DXF floor-plan reader on any file: it either reads rooms or refuses
// the file with DxfImportError, and what it reads does not depend on the
// size of the blocks it reads the file in (the first byte chooses one).

#include "fuzz_check.h"

#include "core/qv_logger.h"
#include "infrastructure/structure_import/dxf/dxf_import_error.h"
#include "infrastructure/structure_import/dxf/dxf_parser.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace orbilume::infrastructure;

namespace {

/// The rooms read in the given block size as text: names, heights, corners
/// and device counts; none when the file is refused.
std::optional<QStringList> roomsOf(const QByteArray &file, qint64 blockSize)
{
    QBuffer device;
    device.setData(file);
    device.open(QIODevice::ReadOnly);
    try {
        const DxfProject project = DxfParser::parseDevice(device, {}, blockSize);
        QStringList rooms;
        for (const DxfRoom &room : project.rooms) {
            rooms.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(room.name)
                             .arg(room.height)
                             .arg(room.corners.size())
                             .arg(room.devices.size()));
        }
        return rooms;
    } catch (const DxfImportError &) {
        return std::nullopt;
    }
}

} // namespace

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
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qint64 smallBlocks = 1 + data[0] % 64;
    FUZZ_CHECK(roomsOf(file, smallBlocks) == roomsOf(file, DxfLineReader::kDefaultBlockSize));
    return 0;
}
