#pragma once

#include "dxf_line_reader.h"
#include "dxf_project.h"

#include <QString>

#include <memory>

class QFile;
class QIODevice;

namespace orbilume::infrastructure {

class GroupCodeCategories;

/// Reads an ASCII DXF floor plan into rooms with their devices, following the
/// drawing convention of the structure import: room outlines (LWPOLYLINEs or
/// INSERTs of line blocks) and room labels on layers beginning with
/// "qv_OBP_Room", devices as INSERTs on layers beginning with
/// "qv_OBP_Luminaire" and "qv_OBP_Sensor", names and heights in the
/// attributes "ROOMNAME", "ROOMHEIGHT" and "Label". Lengths stay in drawing
/// units. Keeps no state; every call reads afresh.
class DxfParser
{
public:
    /// The drawing at `path` opened for reading: a regular file only, so
    /// that a FIFO or a device never blocks or floods the reader. Throws
    /// `DxfImportError` when it cannot be opened.
    static std::unique_ptr<QFile> openDrawing(const QString &path);
    /// Throws `DxfImportError` when the file cannot be read or is no ASCII
    /// DXF drawing.
    static DxfProject parsePath(const QString &path,
                                const DxfLineReader::ProgressSink &onProgress = {});
    /// Reads an open device; `blockSize` is the size of each read.
    static DxfProject parseDevice(QIODevice &device,
                                  const DxfLineReader::ProgressSink &onProgress = {},
                                  qint64 blockSize = DxfLineReader::kDefaultBlockSize);
    /// The pairs of the device, sorted by section.
    static GroupCodeCategories createCategories(QIODevice &device,
                                                const DxfLineReader::ProgressSink &onProgress,
                                                qint64 blockSize);
    static DxfProject parse(const GroupCodeCategories &categories);
};

} // namespace orbilume::infrastructure
