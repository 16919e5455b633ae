/*
 * Chains the steps from a drawing's bytes to its rooms: the line reader feeds a sorter, which
 * fills the categories, and the header, blocks and entities are then read from those. The entities
 * are streamed into the room parser one at a time. Failures to open the file are rethrown as
 * `DxfImportError` with the path added.
 */
#include "dxf_parser.h"

#include "dxf_block.h"
#include "dxf_entity.h"
#include "dxf_import_error.h"
#include "dxf_room_parser.h"
#include "group_code_categories.h"
#include "group_codes_sorter.h"

#include "infrastructure/files/regular_file.h"

#include <QFile>

namespace orbilume::infrastructure {

namespace {

// The first bytes of the binary form of the format, which the import does not read.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF";

} // namespace

std::unique_ptr<QFile> DxfParser::openDrawing(const QString &path)
{
    try {
        return RegularFile::open(path);
    } catch (const std::runtime_error &error) {
        throw DxfImportError("The drawing \"" + path.toStdString()
                             + "\" cannot be opened: " + error.what());
    }
}

DxfProject DxfParser::parsePath(const QString &path, const DxfLineReader::ProgressSink &onProgress)
{
    const std::unique_ptr<QFile> file = openDrawing(path);
    return parseDevice(*file, onProgress);
}

DxfProject DxfParser::parseDevice(QIODevice &device, const DxfLineReader::ProgressSink &onProgress,
                                  qint64 blockSize)
{
    // The temporary categories live until `parse` returns, so the text views taken from them stay
    // valid throughout.
    return parse(createCategories(device, onProgress, blockSize));
}

GroupCodeCategories DxfParser::createCategories(QIODevice &device,
                                                const DxfLineReader::ProgressSink &onProgress,
                                                qint64 blockSize)
{
    // Peeking leaves the bytes in place for the reader below. The size less one drops the closing
    // NUL, leaving 18 bytes to compare.
    if (device.peek(sizeof(kBinarySentinel) - 1) == QByteArrayView(kBinarySentinel)) {
        throw DxfImportError("The drawing is a binary DXF file; only ASCII DXF files can be "
                             "imported.");
    }
    GroupCodeCategories categories;
    // A sequential device has no size to reserve for.
    if (!device.isSequential()) {
        categories.reserveFor(device.size() - device.pos());
    }
    GroupCodesSorter sorter(categories);
    DxfLineReader reader(blockSize);
    reader.read(
        device,
        [&sorter](std::string_view line) {
            sorter.parse(line);
            // Ends the reading early once the sorter needs no more lines.
            return !sorter.isDone();
        },
        onProgress);
    sorter.finish();
    return categories;
}

DxfProject DxfParser::parse(const GroupCodeCategories &categories)
{
    DxfProject project;
    project.header = DxfHeader::parse(categories);
    const auto blocks = DxfBlock::parseByInsertHandle(categories);
    DxfRoomParser rooms(blocks, DxfBlock::parseByName(categories));
    // File order matters here: the room parser ties attributes to the INSERT they follow.
    DxfEntity::forEach(categories, [&rooms](const DxfEntity &entity) { rooms.add(entity); });
    // Must run before the left-out rooms are fetched, because `finish` builds that list.
    project.rooms = rooms.finish();
    project.leftOutRooms = rooms.leftOutRooms();
    project.roomLayerElements = rooms.roomLayerElements();
    return project;
}

} // namespace orbilume::infrastructure
