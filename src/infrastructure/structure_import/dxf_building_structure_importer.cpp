#include "dxf_building_structure_importer.h"

#include "archive_entries.h"

#include "core/string_extensions.h"
#include "core/uuid_service.h"
#include "dxf/dxf_import_error.h"
#include "dxf/dxf_parser.h"
#include "infrastructure/files/regular_file.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace orbilume::infrastructure {

namespace {

using domain::ImportResult;
using domain::ImportTask;

/// Where a task's drawing is: a file, or an entry of an archive in memory
/// (the tasks of one archive share its cursor, so that running them in
/// order walks the archive once).
struct TaskSource
{
    QString name;
    QString path;
    struct ArchiveEntry
    {
        std::shared_ptr<ArchiveCursor> cursor;
        int index = 0;
    };
    std::optional<ArchiveEntry> entry;
};

/// A worker's answer: the value, or the message of what it threw, so that
/// nothing is thrown across threads. The value is shared, not copied, when
/// the future hands it over: copying thousands of rooms would hold up the
/// thread that waits.
template<typename T>
struct WorkerOutcome
{
    std::shared_ptr<T> value;
    QString error;
};

template<typename Fn>
auto guarded(Fn fn) -> WorkerOutcome<decltype(fn())>
{
    WorkerOutcome<decltype(fn())> outcome;
    try {
        outcome.value = std::make_shared<decltype(fn())>(fn());
    } catch (const std::exception &error) {
        outcome.error = QString::fromStdString(error.what());
    } catch (...) {
        outcome.error = QStringLiteral("unknown error");
    }
    return outcome;
}

template<typename T>
T valueOrThrow(WorkerOutcome<T> outcome)
{
    if (!outcome.value) {
        throw DxfImportError(outcome.error.toStdString());
    }
    return std::move(*outcome.value);
}

bool isHidden(const QString &baseName)
{
    return baseName.startsWith(QLatin1Char('.'));
}

QString extensionOf(const QString &baseName)
{
    const qsizetype dot = baseName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : baseName.mid(dot + 1).toLower();
}

std::optional<ArchiveEntries::Format> archiveFormatOf(const QString &extension)
{
    if (extension == u"zip") {
        return ArchiveEntries::Format::zip;
    }
    if (extension == u"tar") {
        return ArchiveEntries::Format::tar;
    }
    return std::nullopt;
}

QStringList folderEntries(const QString &folder)
{
    QStringList entries;
    try {
        for (const auto &entry :
             std::filesystem::directory_iterator(std::filesystem::path(folder.toStdString()))) {
            entries.append(QString::fromStdString(entry.path().string()));
        }
    } catch (const std::filesystem::filesystem_error &error) {
        throw DxfImportError("The folder \"" + folder.toStdString()
                             + "\" cannot be listed: " + error.code().message());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

void addArchiveTasks(const QString &path, ArchiveEntries::Format format,
                     std::vector<TaskSource> &sources)
{
    QByteArray archive;
    try {
        archive = RegularFile::readAll(path, DxfBuildingStructureImporter::kMaxArchiveSize);
    } catch (const std::runtime_error &error) {
        throw DxfImportError("The archive \"" + path.toStdString()
                             + "\" cannot be read: " + error.what());
    }
    const auto cursor = std::make_shared<ArchiveCursor>(archive, format);
    for (const auto &entry : ArchiveEntries::listFiles(archive, format)) {
        const QString baseName = entry.name.section(QLatin1Char('/'), -1);
        if (!isHidden(baseName) && extensionOf(baseName) == u"dxf") {
            sources.push_back({entry.name, path, TaskSource::ArchiveEntry{cursor, entry.index}});
        }
    }
}

/// Adds the tasks under `path`; `descent` holds the folders being searched,
/// so a symbolic link back to one of them ends the descent.
void addTasks(const QString &path, QStringList &descent, std::vector<TaskSource> &sources)
{
    const QFileInfo info(QDir::cleanPath(path));
    const QString baseName = info.fileName();
    if (isHidden(baseName)) {
        return;
    }
    if (info.isDir()) {
        const QString canonical = info.canonicalFilePath();
        if (descent.contains(canonical)) {
            return;
        }
        descent.append(canonical);
        for (const QString &entry : folderEntries(info.filePath())) {
            // A link found in a folder is not followed: it may lead anywhere,
            // to a device or a FIFO among them.
            if (!QFileInfo(entry).isSymLink()) {
                addTasks(entry, descent, sources);
            }
        }
        descent.removeLast();
        return;
    }
    // Only regular files: a FIFO would block the reader, a device flood it.
    if (!info.isFile()) {
        return;
    }
    const QString extension = extensionOf(baseName);
    if (extension == u"dxf") {
        sources.push_back({baseName, info.filePath(), std::nullopt});
    } else if (const auto format = archiveFormatOf(extension)) {
        addArchiveTasks(info.filePath(), *format, sources);
    }
}

std::vector<TaskSource> findSources(const QStringList &paths)
{
    std::vector<TaskSource> sources;
    QStringList descent;
    for (const QString &path : paths) {
        addTasks(path, descent, sources);
    }
    return sources;
}

ImportResult toImportResult(const QString &source, const DxfProject &project,
                            const core::UuidService &uuids)
{
    const double f = domain::factorToMeters(project.header.unit);
    const DxfHeader &header = project.header;
    domain::ProjectMetaData metadata{header.projectNumber, header.projectName, header.floor,
                                     header.author, header.description,
                                     // Every length is converted below.
                                     domain::LinearDimensionUnit::meters, header.drawingVersion};
    std::vector<domain::Room> rooms;
    rooms.reserve(project.rooms.size());
    for (const DxfRoom &room : project.rooms) {
        std::vector<domain::Point> corners;
        corners.reserve(room.corners.size());
        for (const auto &corner : room.corners) {
            corners.push_back({corner.x * f, corner.y * f});
        }
        core::OrderedSet<domain::DevicePosition> positions;
        for (const DxfDevice &device : room.devices) {
            positions.insert(domain::DevicePosition(uuids.getId(), {device.x * f, device.y * f}, {},
                                                    device.z * f,
                                                    domain::DeviceTypeInfo::generic(device.type)));
        }
        rooms.emplace_back(uuids.getId(), domain::Name::withoutValidation(room.name.trimmed()),
                           domain::RoomGeometry(std::move(corners), room.height * f, {}, {}), 0,
                           std::move(positions));
    }
    // The drawing lists outlines of one kind before the other, so its order
    // is no order an installer reads: the rooms come by name.
    const QCollator order = core::naturalOrder();
    std::stable_sort(rooms.begin(), rooms.end(),
                     [&order](const domain::Room &room, const domain::Room &other) {
                         return order.compare(room.name().text(), other.name().text()) < 0;
                     });
    std::vector<domain::LeftOutRoom> leftOut = project.leftOutRooms;
    for (domain::LeftOutRoom &room : leftOut) {
        room.position = {room.position.x * f, room.position.y * f};
    }
    return ImportResult{source, metadata, std::move(rooms), std::move(leftOut),
                        project.roomLayerElements};
}

void throwIfCancelled(const ImportTask::CancelFlag &cancelled)
{
    if (cancelled && cancelled->load()) {
        throw DxfImportError("The import was cancelled.");
    }
}

/// Stops the reading, block by block, once the import is cancelled.
DxfLineReader::ProgressSink stopCheck(const ImportTask::CancelFlag &cancelled)
{
    if (!cancelled) {
        return {};
    }
    return [cancelled](qint64) { throwIfCancelled(cancelled); };
}

DxfProject parseSource(const TaskSource &source, const ImportTask::CancelFlag &cancelled)
{
    if (!source.entry) {
        const std::unique_ptr<QFile> file = DxfParser::openDrawing(source.path);
        return DxfParser::parseDevice(*file, stopCheck(cancelled));
    }
    QByteArray bytes = source.entry->cursor->read(source.entry->index,
                                                  DxfBuildingStructureImporter::kMaxEntrySize);
    throwIfCancelled(cancelled);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return DxfParser::parseDevice(buffer, stopCheck(cancelled));
}

QCoro::Task<ImportResult> runTask(TaskSource source, std::shared_ptr<const core::UuidService> uuids,
                                  ImportTask::CancelFlag cancelled)
{
    auto future = QtConcurrent::run([source, uuids, cancelled] {
        return guarded([&] {
            DxfProject project = parseSource(source, cancelled);
            // The rooms were paired after the last block: a cancel meanwhile
            // still spares the conversion.
            throwIfCancelled(cancelled);
            return toImportResult(source.name, project, *uuids);
        });
    });
    auto outcome = co_await future;
    co_return valueOrThrow(std::move(outcome));
}

QCoro::Task<domain::FileImportTaskScanner::Tasks>
identify(QStringList paths, std::shared_ptr<const core::UuidService> uuids)
{
    auto future =
        QtConcurrent::run([paths] { return guarded([&] { return findSources(paths); }); });
    auto outcome = co_await future;
    domain::FileImportTaskScanner::Tasks tasks;
    for (TaskSource &source : valueOrThrow(std::move(outcome))) {
        QString name = source.name;
        tasks.push_back(std::make_shared<const ImportTask>(
            std::move(name), [source = std::move(source), uuids](ImportTask::CancelFlag cancelled) {
                return runTask(source, uuids, std::move(cancelled));
            }));
    }
    co_return tasks;
}

} // namespace

DxfBuildingStructureImporter::DxfBuildingStructureImporter(
    std::shared_ptr<const core::UuidService> uuids)
    : m_uuids(std::move(uuids))
{}

QCoro::Task<domain::FileImportTaskScanner::Tasks>
DxfBuildingStructureImporter::identifyImportTasksFromPaths(QStringList paths)
{
    return identify(std::move(paths), m_uuids);
}

} // namespace orbilume::infrastructure
