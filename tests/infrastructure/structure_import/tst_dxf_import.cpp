/*
 * Checks the import of drawings from the search for files to the finished rooms. One temporary
 * folder, filled before the first test, holds drawings, archives and entries that must be passed
 * over; identify() turns paths into tasks, and running a task gives rooms in metres, compared
 * without their ids. Errors are expected at two different points: an unreadable folder or archive
 * fails the search, a broken drawing only its own run. Further tests use the archive cursor and
 * the parser directly, for bounds, reading order and speed.
 */
#include "dxf_writer.h"
#include "plan_generator.h"

#include "core/uuid_service.h"
#include "infrastructure/structure_import/archive_entries.h"
#include "infrastructure/structure_import/dxf/dxf_import_error.h"
#include "infrastructure/structure_import/dxf/dxf_parser.h"
#include "infrastructure/structure_import/dxf_building_structure_importer.h"
#include "support/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orbilume;
using domain::DeviceType;
using domain::ImportResult;
using domain::ImportTask;
using infrastructure::ArchiveEntries;
using infrastructure::DxfBuildingStructureImporter;
using namespace Qt::StringLiterals;
using infrastructure::DxfImportError;
using test::DxfWriter;
using test::runTask;

namespace {

// DXF_FIXTURES must be defined by the build as a string literal, which the compiler joins with the
// file name.
const QString kFixture = QStringLiteral(DXF_FIXTURES "/floor_mm.dxf");

// Filled by position: name, data, link target. For a link the data stay empty.
struct ArchiveItem
{
    QByteArray name;
    QByteArray data;
    /// Non-empty: the entry is a symbolic link to this target.
    QByteArray linkTarget;
};

// Writes the items in the given order, which is also the index a cursor reads them by. A failing
// check returns from this helper alone; the calling test goes on but counts as failed.
void writeArchive(const QString &path, bool zip, const std::vector<ArchiveItem> &items)
{
    archive *writer = archive_write_new();
    QVERIFY(writer != nullptr);
    QCOMPARE(zip ? archive_write_set_format_zip(writer) : archive_write_set_format_pax(writer),
             ARCHIVE_OK);
    QCOMPARE(archive_write_open_filename(writer, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const ArchiveItem &item : items) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.constData());
        archive_entry_set_perm(entry, 0644);
        if (item.linkTarget.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFREG);
            // The size belongs to the header and has to be set before it is written. It is also
            // the declared size by which the bomb tests expect a refusal.
            archive_entry_set_size(entry, item.data.size());
        } else {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.linkTarget.constData());
        }
        QCOMPARE(archive_write_header(writer, entry), ARCHIVE_OK);
        // Links and empty files consist of their header alone.
        if (!item.data.isEmpty()) {
            QCOMPARE(archive_write_data(writer, item.data.constData(),
                                        static_cast<size_t>(item.data.size())),
                     static_cast<la_ssize_t>(item.data.size()));
        }
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive, for a zip its central directory, so its result is
    // checked before the writer is freed.
    QCOMPARE(archive_write_close(writer), ARCHIVE_OK);
    archive_write_free(writer);
}

void writeFile(const QString &path, const QByteArray &data)
{
    // Creates missing parent folders, so tests can name a new subfolder directly.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

QByteArray fixture()
{
    QFile file(kFixture);
    // A fixture that cannot be opened gives an empty array, which initTestCase() turns into a
    // failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList namesOf(const domain::FileImportTaskScanner::Tasks &tasks)
{
    QStringList names;
    for (const auto &task : tasks) {
        names.append(task->name());
    }
    return names;
}

/// A device position given in millimetres, in metres and without id.
domain::DevicePosition mmPosition(double x, double y, double z, DeviceType type)
{
    // Millimetres to metres: a height of 2500 becomes 2.5. The numbers in the tests can thus be
    // those of the drawing.
    const double f = 0.001;
    return domain::DevicePosition(QString(), {x * f, y * f}, {}, z * f,
                                  domain::DeviceTypeInfo::generic(type));
}

/// A room given in millimetres, in metres and without ids.
domain::Room mmRoom(const QString &name, std::vector<domain::Point> corners, double height,
                    core::OrderedSet<domain::DevicePosition> positions)
{
    // The corners are the function's own copy, so they are scaled in place and then moved into the
    // geometry: {5000, 4000} becomes {5, 4}.
    for (domain::Point &corner : corners) {
        corner = {corner.x * 0.001, corner.y * 0.001};
    }
    return domain::Room(QString(), domain::Name::withoutValidation(name),
                        domain::RoomGeometry(std::move(corners), height * 0.001, {}, {}), 0,
                        std::move(positions));
}

/// The rooms of the fixture in metres, ids left out.
std::vector<domain::Room> fixtureRooms()
{
    // By name: the drawing lists Office 1 first.
    return {
        mmRoom(QStringLiteral("Meeting"), {{14000, 0}, {14000, 3000}, {10000, 3000}, {10000, 0}},
               3000, {mmPosition(12000, 1500, 2600, DeviceType::light)}),
        mmRoom(QStringLiteral("Office 1"), {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}}, 2800,
               {mmPosition(3000, 1000, 2800, DeviceType::basicSensor),
                mmPosition(2000, 2000, 2500, DeviceType::light)}),
    };
}

// Each run gives new ids, so results can be compared with expected rooms only after this step.
std::vector<domain::Room> withoutIds(const std::vector<domain::Room> &rooms)
{
    std::vector<domain::Room> result;
    for (const auto &room : rooms) {
        result.push_back(room.toValueObject());
    }
    return result;
}

// Collects each room's id followed by those of its devices. Empty ids are kept, so that a test can
// find them.
QStringList idsOf(const ImportResult &result)
{
    QStringList ids;
    for (const auto &room : result.rooms) {
        ids.append(room.id());
        for (const auto &position : room.devicePositions()) {
            ids.append(position.id());
        }
    }
    return ids;
}

} // namespace

// The tests share one importer and one folder. The files from initTestCase() are left as they are;
// a test that needs others writes them under a name of its own.
class TestDxfImport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    DxfBuildingStructureImporter m_importer{std::make_shared<core::UuidService>()};

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    domain::FileImportTaskScanner::Tasks identify(const QStringList &paths)
    {
        return runTask(m_importer.identifyImportTasksFromPaths(paths));
    }

    // Null unless the search finds exactly one task, so callers check the pointer before running
    // it.
    std::shared_ptr<const ImportTask> onlyTask(const QString &file)
    {
        const auto tasks = identify({file});
        return tasks.size() == 1 ? tasks.front() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QByteArray plan = fixture();
        QVERIFY(!plan.isEmpty());
        // The upper-case suffix also checks that the search ignores case.
        writeFile(path(QStringLiteral("tree/plan.DXF")), plan);
        writeFile(path(QStringLiteral("tree/.hidden.dxf")), plan);
        writeFile(path(QStringLiteral("tree/.git/inside.dxf")), plan);
        writeFile(path(QStringLiteral("tree/notes.txt")), "text");
        // The content is no archive: the file has to be passed over, giving neither a task nor an
        // error.
        writeFile(path(QStringLiteral("tree/packed.tar.gz")), "not read");
        writeFile(path(QStringLiteral("tree/sub/inner.dxf")), plan);
        // A link back up: the search must end instead of going round.
        QVERIFY(QFile::link(path(QStringLiteral("tree")), path(QStringLiteral("tree/sub/loop"))));
        // Only floors/a.dxf may become a task. The others are hidden, lead out of the archive, are
        // absolute or are no drawing.
        writeArchive(path(QStringLiteral("tree/bundle.zip")), true,
                     {{"floors/a.dxf", plan, {}},
                      {"floors/.b.dxf", plan, {}},
                      {"../x.dxf", plan, {}},
                      {"/abs.dxf", plan, {}},
                      {"floors/readme.txt", "text", {}}});
        // Only t/c.dxf counts: the second entry is a symbolic link, and the third climbs above the
        // archive's root.
        writeArchive(
            path(QStringLiteral("tree/bundle.tar")), false,
            {{"t/c.dxf", plan, {}}, {"t/link.dxf", {}, "c.dxf"}, {"t/../../y.dxf", plan, {}}});
        // What a chosen folder may hold besides drawings: a FIFO and links to
        // a device, a drawing and a folder, each named like a drawing.
        writeFile(path(QStringLiteral("hostile/plan.dxf")), plan);
        // Opening a FIFO for reading blocks until someone writes, so a search or read that opened
        // it would hang the test.
        QCOMPARE(
            ::mkfifo(QFile::encodeName(path(QStringLiteral("hostile/fifo.dxf"))).constData(), 0600),
            0);
        // Reading this device never reaches an end.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("hostile/zero.dxf"))));
        QVERIFY(QFile::link(path(QStringLiteral("hostile/plan.dxf")),
                            path(QStringLiteral("hostile/linked.dxf"))));
        QVERIFY(QFile::link(path(QStringLiteral("tree/sub")), path(QStringLiteral("hostile/sub"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("empty"))));
        writeFile(path(QStringLiteral("others/notes.txt")), "text");
        // The first two lines form a valid pair. The third stands where the next numeric code is
        // due, which is the error brokenDrawingFailsItsTask() looks for.
        writeFile(path(QStringLiteral("broken/broken.dxf")), "999\nSECTION\nno code\n");
        // Starts with the signature of a zip entry, but no valid header follows.
        writeFile(path(QStringLiteral("broken/corrupt.zip")), "PK\x03\x04 not an archive");
        // There is no header section and so no unit. The label sits at 5, 5, in the middle of the
        // 10 x 10 outline, which names the room "Hall".
        writeFile(
            path(QStringLiteral("plain/no_units.dxf")),
            DxfWriter()
                .section("ENTITIES")
                .polyline(QStringLiteral("1"), QStringLiteral("qv_OBP_Room"),
                          {{0, 0}, {10, 0}, {10, 10}, {0, 10}})
                .insert(QStringLiteral("2"), QStringLiteral("qv_OBP_Room"), 5, 5)
                .attrib(QStringLiteral("2"), QStringLiteral("ROOMNAME"), QStringLiteral("Hall"))
                .seqend(QStringLiteral("2"))
                .endSection()
                .finish());
    }

    void identify_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("names");

        // The order is part of the expectation: a folder's own files by name (bundle.tar,
        // bundle.zip, plan.DXF), then its subfolder. Archive entries keep their path inside the
        // archive, files show their bare name.
        QTest::newRow("a folder with files, a subfolder, archives and a link cycle")
            << QStringList{QStringLiteral("tree")}
            << QStringList{QStringLiteral("t/c.dxf"), QStringLiteral("floors/a.dxf"),
                           QStringLiteral("plan.DXF"), QStringLiteral("inner.dxf")};
        QTest::newRow("the same file twice gives two tasks")
            << QStringList{QStringLiteral("tree/plan.DXF"), QStringLiteral("tree/plan.DXF")}
            << QStringList{QStringLiteral("plan.DXF"), QStringLiteral("plan.DXF")};
        QTest::newRow("a path that does not exist is skipped")
            << QStringList{QStringLiteral("tree/missing.dxf")} << QStringList{};
        // Being hidden counts for a chosen path as well, not just for what is found inside a
        // folder.
        QTest::newRow("a hidden folder given directly is skipped")
            << QStringList{QStringLiteral("tree/.git")} << QStringList{};
        // Each blocked or flooded a reader, or led outside the folder, before.
        QTest::newRow("a folder's FIFO, device and links are passed over")
            << QStringList{QStringLiteral("hostile")} << QStringList{QStringLiteral("plan.dxf")};
        QTest::newRow("a chosen FIFO or device is skipped")
            << QStringList{QStringLiteral("hostile/fifo.dxf"), QStringLiteral("hostile/zero.dxf")}
            << QStringList{};
        QTest::newRow("an empty folder") << QStringList{QStringLiteral("empty")} << QStringList{};
        QTest::newRow("a folder of other files")
            << QStringList{QStringLiteral("others")} << QStringList{};
    }

    void identify()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, names);
        // The rows hold paths relative to the temporary folder; the full path is made here.
        for (QString &entry : paths) {
            entry = path(entry);
        }
        QCOMPARE(namesOf(identify(paths)), names);
    }

    // The tasks of an archive share one cursor, which goes on from the last
    // entry read (each read walked the archive from its start before) and
    // starts over for an earlier one; a missing entry fails.
    void archiveCursorReadsInAnyOrder()
    {
        for (const bool zip : {true, false}) {
            const QString file = path(zip ? u"order.zip"_s : u"order.tar"_s);
            writeArchive(file, zip, {{"a", "first", {}}, {"b", "second", {}}, {"c", "third", {}}});
            QFile archive(file);
            QVERIFY(archive.open(QIODevice::ReadOnly));
            infrastructure::ArchiveCursor cursor(
                archive.readAll(), zip ? ArchiveEntries::Format::zip : ArchiveEntries::Format::tar);
            QStringList read;
            // Covers going forward (0, 1, 2), going back (2 to 1), reading the same entry again
            // (1, 1) and returning to the first.
            for (const int index : {0, 1, 2, 1, 1, 0}) {
                read.append(QString::fromLatin1(cursor.read(index, 100)));
            }
            QCOMPARE(read, (QStringList{u"first"_s, u"second"_s, u"third"_s, u"second"_s,
                                        u"second"_s, u"first"_s}));
            // Index 3 is one past the last entry. The read after it shows that the cursor is still
            // usable once a read has failed.
            QVERIFY_THROWS_EXCEPTION(DxfImportError, cursor.read(3, 100));
            QCOMPARE(cursor.read(2, 100), "third");
        }
    }

    // An archive bomb was refused only once up to an entry's whole bound
    // (1 GiB) was inflated and buffered: a header that declares too much is
    // refused before inflating, and a walk stops at its bound of expansion.
    void archiveBombIsRefusedEarly_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::addColumn<qint64>("entrySize");
        QTest::addColumn<qint64>("maxSize");
        QTest::addColumn<qint64>("maxInflated");
        // Widened before the shift, so that the products below are computed in 64 bits.
        const qint64 mebibyte = qint64(1) << 20;
        const qint64 entryBound = DxfBuildingStructureImporter::kMaxEntrySize;
        // 48 MiB of zeros deflate to less than 64 KiB: the walk's bound is
        // far below the entry's size.
        QTest::newRow("zeros in a zip") << true << 48 * mebibyte << entryBound << 8 * mebibyte;
        // The header declares 2 MiB against a bound of 1 MiB. The 0 in the last column demands
        // that not a single byte is inflated.
        QTest::newRow("declared over the entry bound, zip")
            << true << 2 * mebibyte << mebibyte << qint64(0);
        QTest::newRow("declared over the entry bound, tar")
            << false << 2 * mebibyte << mebibyte << qint64(0);
    }

    void archiveBombIsRefusedEarly()
    {
        QFETCH(bool, zip);
        QFETCH(qint64, entrySize);
        QFETCH(qint64, maxSize);
        QFETCH(qint64, maxInflated);
        const QString file = path(zip ? u"bomb/bomb.zip"_s : u"bomb/bomb.tar"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        writeArchive(file, zip, {{"plan.dxf", QByteArray(entrySize, '\0'), {}}});
        QFile archive(file);
        QVERIFY(archive.open(QIODevice::ReadOnly));
        infrastructure::ArchiveCursor cursor(archive.readAll(), zip ? ArchiveEntries::Format::zip
                                                                    : ArchiveEntries::Format::tar);

        // The refusal alone is not enough: the counter read afterwards tells whether it came early
        // or after much had been inflated.
        QVERIFY_THROWS_EXCEPTION(DxfImportError, cursor.read(0, maxSize));
        QVERIFY2(cursor.inflatedBytes() <= maxInflated,
                 qPrintable(QString::number(cursor.inflatedBytes())));
        // The import applies its own entry bound, so this holds for the first row only. The 2 MiB
        // of the others exceed just the smaller bound passed in by this test.
        if (maxSize == DxfBuildingStructureImporter::kMaxEntrySize) {
            // The import's own task fails the same way.
            const auto task = onlyTask(file);
            // The search still lists the entry; it is the run that has to refuse it.
            QVERIFY(task);
            QVERIFY_THROWS_EXCEPTION(DxfImportError, runTask(task->run()));
        }
    }

    void confinedEntryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("confined");

        QTest::newRow("plain") << QStringLiteral("plan.dxf") << true;
        QTest::newRow("in folders") << QStringLiteral("floors/1/plan.dxf") << true;
        // Two dots count only when they are a whole path component.
        QTest::newRow("dots inside a name") << QStringLiteral("a..b/plan..dxf") << true;
        QTest::newRow("parent folder") << QStringLiteral("../plan.dxf") << false;
        QTest::newRow("parent folder further in") << QStringLiteral("a/../../plan.dxf") << false;
        // A backslash separates components too. This name would resolve to plan.dxf inside the
        // folder and is refused all the same, so a parent component is enough for a refusal,
        // wherever the path ends.
        QTest::newRow("parent folder, backslashes") << QStringLiteral("a\\..\\plan.dxf") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/plan.dxf") << false;
        QTest::newRow("absolute, backslash") << QStringLiteral("\\share\\plan.dxf") << false;
        // Has no separator at all, so the drive prefix has to be recognised by itself.
        QTest::newRow("drive letter") << QStringLiteral("C:plan.dxf") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void confinedEntryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, confined);
        QCOMPARE(infrastructure::ArchiveEntries::isConfinedName(name), confined);
    }

    void runConvertsToMetres_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");

        QTest::newRow("a file") << QStringLiteral("tree/plan.DXF") << QStringLiteral("plan.DXF");
        QTest::newRow("a zip entry, read in memory")
            << QStringLiteral("tree/bundle.zip") << QStringLiteral("floors/a.dxf");
        QTest::newRow("a tar entry, read in memory")
            << QStringLiteral("tree/bundle.tar") << QStringLiteral("t/c.dxf");
    }

    void runConvertsToMetres()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        // Works for the two archives because each holds a single acceptable drawing among its
        // entries.
        const auto task = onlyTask(path(file));
        QVERIFY(task);
        QCOMPARE(task->name(), name);

        const ImportResult first = runTask(task->run());
        QCOMPARE(first.source, name);
        // The unit is that of the result: the drawing is in millimetres, but its rooms are
        // delivered in metres.
        const domain::ProjectMetaData metadata{
            QStringLiteral("P-42"),          QStringLiteral("Office building"),
            QStringLiteral("Ground floor"),  QStringLiteral("Lighting designer"),
            QStringLiteral("Lighting plan"), domain::LinearDimensionUnit::meters,
            QStringLiteral("AC1027")};
        QCOMPARE(first.metadata, metadata);
        QCOMPARE(withoutIds(first.rooms), withoutIds(fixtureRooms()));

        // Every room and position gets its own id, also in a second run.
        const ImportResult second = runTask(task->run());
        const QStringList ids = idsOf(first) + idsOf(second);
        // Two rooms and three devices give five ids per run, ten for both. Equal sizes of set and
        // list then prove that none occurs twice.
        QCOMPARE(ids.size(), 10);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        // A single empty id would pass the check for duplicates, so it is looked for separately.
        QVERIFY(!ids.contains(QString()));
    }

    // A drawing written by ezdxf (fixtures/make_ezdxf_fixtures.py): the
    // rooms of its polylines and of its block, named and scaled from
    // millimetres; the outline without a name gives no room.
    void ezdxfDrawingImportsInMetres()
    {
        const auto task = onlyTask(QStringLiteral(DXF_FIXTURES "/ezdxf_floor.dxf"));
        QVERIFY(task);
        const ImportResult result = runTask(task->run());
        // In the order of the names, as the import sorts its rooms.
        const std::vector<domain::Room> expected{
            mmRoom(QStringLiteral("Kitchen"), {{6000, 0}, {9000, 0}, {9000, 4000}, {6000, 4000}}, 0,
                   {mmPosition(8000, 3000, 2500, DeviceType::light)}),
            mmRoom(QStringLiteral("Office"), {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}}, 2800,
                   {mmPosition(4000, 3000, 2800, DeviceType::basicSensor),
                    mmPosition(1000, 1000, 2600, DeviceType::light)}),
            mmRoom(QStringLiteral("Store"),
                   {{9000, 5000}, {9000, 7000}, {6000, 7000}, {6000, 5000}}, 2400,
                   {mmPosition(7500, 6000, 2400, DeviceType::basicSensor)}),
        };
        // Only the result needs stripping; mmRoom() builds the expected rooms without ids.
        QCOMPARE(withoutIds(result.rooms), expected);
        // The rooms that give none are placed in metres too.
        using Reason = domain::LeftOutRoom::Reason;
        const QString layer = QStringLiteral("qv_OBP_Room");
        // The two ways to lose a room: an outline without a label and a label without an outline.
        // Each is reported with its layer, its position and the handle from the drawing.
        const std::vector<domain::LeftOutRoom> leftOut{
            {QString(), layer, {0.0, 5.0}, QStringLiteral("56"), Reason::noLabel},
            {QStringLiteral("Nowhere"),
             layer,
             {20.0, 20.0},
             QStringLiteral("61"),
             Reason::noOutline},
        };
        QCOMPARE(result.leftOutRooms, leftOut);
        QVERIFY(result.roomLayerElements > 0);
    }

    // The rooms came as the drawing lists its outlines, polylines before
    // blocks: 0, 2, 4 ... 10, 1, 3 ... 11.
    void roomsComeInNaturalOrderOfTheirNames()
    {
        const QString file = path(QStringLiteral("mixed/plan.dxf"));
        // Twelve rooms, because the order matters from ten on: sorted as plain text, "Room 10"
        // would come before "Room 2".
        writeFile(file, test::generatePlan(12));
        const auto task = onlyTask(file);
        QVERIFY(task);
        const ImportResult result = runTask(task->run());
        QStringList names;
        for (const domain::Room &room : result.rooms) {
            names.append(room.name().text());
        }
        QStringList expected;
        for (int index = 0; index < 12; ++index) {
            expected.append(QStringLiteral("Room %1").arg(index));
        }
        QCOMPARE(names, expected);
    }

    void drawingWithoutUnitIsInMetres()
    {
        const auto task = onlyTask(path(QStringLiteral("plain/no_units.dxf")));
        QVERIFY(task);
        const ImportResult result = runTask(task->run());
        QCOMPARE(result.rooms.size(), size_t(1));
        // The same numbers as in the drawing: a missing unit must not lead to any scaling.
        const std::vector<domain::Point> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        QCOMPARE(result.rooms.front().geometry().corners(), corners);
        QCOMPARE(result.metadata.unit, domain::LinearDimensionUnit::meters);
    }

    // A stopped read ends at its next block and yields nothing; the same
    // task without the stop reads the drawing.
    void aStoppedReadYieldsNothing()
    {
        const auto task = onlyTask(path(QStringLiteral("tree/plan.DXF")));
        QVERIFY(task);
        // Set before the run starts, so the outcome does not depend on timing. The flag is shared
        // between the test and the run.
        auto stopped = std::make_shared<std::atomic<bool>>(true);
        try {
            runTask(task->run(stopped));
            QFAIL("no error");
        } catch (const DxfImportError &error) {
            // The message tells a stop from a reading error, which has the same type.
            QVERIFY2(QString::fromUtf8(error.what()).contains(u"cancelled"), error.what());
        }
        // Clearing the flag is enough to run the task again; the stopped run must leave nothing
        // behind in it.
        stopped->store(false);
        QVERIFY(!runTask(task->run(stopped)).rooms.empty());
    }

    void brokenDrawingFailsItsTask()
    {
        // The search finds the file without noticing its content, so the task exists and the error
        // appears in its run.
        const auto task = onlyTask(path(QStringLiteral("broken/broken.dxf")));
        QVERIFY(task);
        try {
            runTask(task->run());
            QFAIL("no error");
        } catch (const DxfImportError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(u"group code"), error.what());
        }
    }

    void corruptArchiveFailsTheSearch()
    {
        // Unlike a drawing, an archive has to be opened to list its entries, so the damage already
        // shows in the search.
        QVERIFY_THROWS_EXCEPTION(DxfImportError,
                                 identify({path(QStringLiteral("broken/corrupt.zip"))}));
    }

    void unlistableFolderFailsTheSearch()
    {
        // Root reads folders regardless of their permissions, so the expected error could not
        // occur.
        if (geteuid() == 0) {
            QSKIP("root lists every folder");
        }
        const QString locked = path(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
        // Runs on every way out, also after a failed check. Without the permissions the temporary
        // folder might not be removable at the end.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        });
        QVERIFY_THROWS_EXCEPTION(DxfImportError, identify({locked}));
    }

    void largeDrawingReadsFast()
    {
        // 500 rooms with 2,000 devices: a few megabytes.
        const QByteArray plan = test::generatePlan(500);
        const QString file = path(QStringLiteral("large/plan.dxf"));
        writeFile(file, plan);
        const double megabytes = plan.size() / 1e6;

        QElapsedTimer timer;
        timer.start();
        // Parses directly on this thread. The time serves twice: for the speed and, below, as the
        // measure of what a blocked event loop would look like.
        const auto project = infrastructure::DxfParser::parsePath(file);
        // The lower limit keeps the divisions below from dividing by zero.
        const double seconds = std::max(timer.nsecsElapsed() / 1e9, 1e-6);
        QCOMPARE(project.rooms.size(), size_t(500));
        // Three luminaires and one sensor per room.
        QCOMPARE(project.rooms.back().devices.size(), size_t(4));

        // The whole import runs in a worker: the event loop keeps turning.
        const auto task = onlyTask(file);
        QVERIFY(task);
        QElapsedTimer tick;
        qint64 longestStall = 0;
        QTimer heartbeat;
        heartbeat.setInterval(1);
        // restart() returns the time since the previous tick and begins the next interval, so the
        // maximum is the longest gap between two ticks. At an interval of 1 ms, a larger gap means
        // the loop was held up.
        connect(&heartbeat, &QTimer::timeout, this,
                [&] { longestStall = std::max(longestStall, tick.restart()); });
        // Started before the heartbeat, so that the first tick already has a valid start to
        // measure from.
        tick.start();
        heartbeat.start();
        const ImportResult result = runTask(task->run());
        heartbeat.stop();
        QCOMPARE(result.rooms.size(), size_t(500));

        qInfo("DXF reading: %.1f MB in %.3f s = %.1f MB/s; longest event-loop stall during the "
              "import %lld ms",
              megabytes, seconds, megabytes / seconds, static_cast<long long>(longestStall));
        // Linear reading stays far above this even in a loaded sanitizer build;
        // building strings quadratically would not finish in time.
        QVERIFY2(megabytes / seconds > 0.5, "reading the drawing is too slow");
        // Parsing on this thread would stall it for about the parse time.
        const qint64 allowedStall = std::max<qint64>(50, qint64(seconds * 1000 / 3));
        QVERIFY2(longestStall < allowedStall, "the import blocked the event loop");
    }
};

// Provides an application object and its event loop without a display, which is all that the timer
// and the tasks need.
QTEST_GUILESS_MAIN(TestDxfImport)
#include "tst_dxf_import.moc"
