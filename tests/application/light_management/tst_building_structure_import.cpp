/*
 * Follows a building drawing from the file picker to the repository: reading it into a building,
 * reviewing that building against a stored one, and uploading what was chosen. Fake picker,
 * scanner and repositories stand at the edges, and the cubits between them are judged by their
 * states and by the building they hand on. Completers used as gates hold a read or a write
 * halfway, so a test can cancel or release a cubit at that point. States arrive through the event
 * loop, which is why events are flushed before recorded states are compared.
 */
#include "application/building_structure/building_structure_customization_cubit.h"
#include "application/building_structure/building_structure_file_import_cubit.h"
#include "application/platform_interfaces/file_picker.h"
#include "core/completer.h"
#include "core/detach.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::BuildingStructureCustomizationCubit;
using application::BuildingStructureFileImportCubit;
using application::BuildingStructureFileImportState;
using application::BuildingStructureUploadCubit;
using application::BuildingStructureUploadState;
using Kind = BuildingStructureFileImportState::Kind;
using Badge = application::BadgeState;
using Selection = application::StructureEntityState::SelectionState;

namespace {

class Picker final : public application::FilePicker
{
public:
    // What the user picks; an empty list stands for a dismissed dialog.
    QStringList paths;
    QCoro::Task<QStringList> openFiles() override { co_return paths; }
    QCoro::Task<std::optional<QString>> pickFile(QString, QString) override
    {
        co_return std::nullopt;
    }
};

/// A drawing of the project "Site" on floor "EG" with the given rooms.
domain::ImportResult drawing(std::vector<domain::Room> rooms)
{
    domain::ProjectMetaData meta;
    meta.projectNumber = u"42"_s;
    // The blanks around the names are deliberate: the expected results are "Site" and "EG", so the
    // import has to trim them.
    meta.projectName = u" Site "_s;
    meta.floorName = u" EG "_s;
    return domain::ImportResult{u"plan.dxf"_s, meta, std::move(rooms), {}, 0};
}

/// Every path becomes one task per name listed for it; a task reads
/// `result`, held until `gate` opens when there is one.
class Scanner final : public domain::FileImportTaskScanner
{
public:
    std::vector<QString> names{u"plan.dxf"_s};
    // Makes the search itself throw, before there is a task; `unreadable` lets the search succeed
    // and makes the read throw instead.
    bool fail = false;
    bool unreadable = false;
    domain::ImportResult result = drawing({test::room(u"r1"_s), test::room(u"r2"_s)});
    std::shared_ptr<core::Completer<>> gate;
    /// The stop flags the runs were handed, in order.
    std::shared_ptr<std::vector<domain::ImportTask::CancelFlag>> flags =
        std::make_shared<std::vector<domain::ImportTask::CancelFlag>>();

    // The paths are not looked at. The number of tasks follows from `names` alone, so one picked
    // path can stand for an archive with two drawings.
    QCoro::Task<Tasks> identifyImportTasksFromPaths(QStringList) override
    {
        if (fail) {
            throw std::runtime_error("unreadable archive");
        }
        Tasks tasks;
        for (const QString &name : names) {
            // The settings are copied for the task, so changing the scanner later does not affect
            // a task already made, and a running read does not depend on the scanner's lifetime.
            // The flags are shared through a pointer, so a test sees what a read adds.
            const domain::ImportResult answer = result;
            const auto held = gate;
            const bool broken = unreadable;
            const auto seen = flags;
            // The captures belong to the lambda object and not to the coroutine's frame. They are
            // read again after the wait, so the lambda has to stay alive until the read has ended.
            tasks.push_back(std::make_shared<domain::ImportTask>(
                name,
                [answer, held, broken, seen](
                    domain::ImportTask::CancelFlag cancelled) -> QCoro::Task<domain::ImportResult> {
                    // Recorded before the wait, so a test can get at the flag while the read is
                    // held.
                    seen->push_back(cancelled);
                    if (held) {
                        auto waiting = held->wait();
                        co_await waiting;
                    }
                    // As the parser does: a stopped read yields nothing.
                    if (broken || (cancelled && cancelled->load())) {
                        // A stopped read and a broken drawing end in the same exception. The cubit
                        // has to tell them apart by its own cancellation: one leads back to
                        // `initial`, the other to `fileNotReadable`.
                        throw std::runtime_error("binary DXF");
                    }
                    co_return answer;
                }));
        }
        co_return tasks;
    }
};

struct Import
{
    Import()
    {
        // Room "old" is there to show that rooms already stored are not mixed into the imported
        // building.
        buildings->store({test::building(u"B"_s, {test::floor(u"F"_s, {test::room(u"old"_s)})})});
        test::flushEvents();
        picker->paths = {u"/tmp/plan.dxf"_s};
    }

    std::vector<Kind> pick(const QString &target)
    {
        // The recorder is attached before the picking starts, otherwise the first state,
        // `loading`, would be missed. The flush after the task delivers states still queued.
        test::StreamRecorder<BuildingStructureFileImportState> states(holder->stream());
        test::runTask(holder->pickFiles(target));
        test::flushEvents();
        std::vector<Kind> kinds;
        for (const auto &state : states.values()) {
            kinds.push_back(state.kind);
        }
        return kinds;
    }

    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<Scanner> scanner = std::make_shared<Scanner>();
    std::shared_ptr<Picker> picker = std::make_shared<Picker>();
    // Declared last because its initialiser uses the three members above. It shares them with the
    // test, so a changed path or scanner setting takes effect at the next pick.
    std::shared_ptr<BuildingStructureFileImportCubit> holder =
        std::make_shared<BuildingStructureFileImportCubit>(scanner, picker, buildings);
};

// Keeps the order of the floor's rooms, which the tests compare as well.
QStringList roomNames(const domain::Floor &floor)
{
    QStringList names;
    for (const domain::Room &room : floor.rooms()) {
        names.append(room.name().text());
    }
    return names;
}

domain::Room geometryRoom(const QString &id, const QString &name, double width)
{
    // The outline is a triangle whose corners depend on `width`, so two rooms given different
    // widths have different geometry and two given the same width have equal geometry.
    return domain::Room(id, domain::Name::withoutValidation(name),
                        domain::RoomGeometry({{0, 0}, {width, 0}, {width, 2}}, 3.0, {}, {}), 0, {});
}

/// A building repository whose writes wait until the test opens the gate.
class HeldBuildingRepository final : public test::FakeBuildingRepository
{
public:
    std::shared_ptr<core::Completer<>> gate = std::make_shared<core::Completer<>>();

protected:
    // The changes are taken by value and so survive the wait in the coroutine's frame.
    QCoro::Task<> requestUpdates(domain::EntityChanges<domain::Building> changes) override
    {
        const auto held = gate;
        auto waiting = held->wait();
        co_await waiting;
        // The qualified call runs the write of the base class; an unqualified one would come back
        // to this override and wait again.
        auto writing = FakeBuildingRepository::requestUpdates(std::move(changes));
        co_await writing;
    }
};

/// A site with building "Site" whose floor "EG" holds "same" (identical to
/// the import), "kept" (not imported) and "changed" (imported wider).
struct Review
{
    Review()
    {
        buildings->store({domain::Building(
            u"S"_s, QString(), domain::Name::withoutValidation(u"Site"_s), QString(), QString(),
            {domain::Floor(u"eg"_s, domain::Name::withoutValidation(u"EG"_s), QString(), 0,
                           {geometryRoom(u"s-old"_s, u"same"_s, 1),
                            geometryRoom(u"k-old"_s, u"kept"_s, 1),
                            geometryRoom(u"c-old"_s, u"changed"_s, 1)})})});
        test::flushEvents();
    }

    std::shared_ptr<BuildingStructureCustomizationCubit> review(bool intoExisting = true)
    {
        // The imported rooms have ids of their own, so a stored room can be matched by its name
        // but not by its id. "kept" is left out on purpose.
        const domain::ImportResult result = drawing({geometryRoom(u"s-new"_s, u"same"_s, 1),
                                                     geometryRoom(u"c-new"_s, u"changed"_s, 5),
                                                     geometryRoom(u"n-new"_s, u"new"_s, 2)});
        // "Elsewhere" matches no stored building, which turns the upload into a creation.
        const QString name = intoExisting ? u"Site"_s : u"Elsewhere"_s;
        // Building and floor have empty ids, as after an import without a target. The review has
        // to find the stored ones by the names "Site" and "EG".
        const domain::Building imported(
            QString(), QString(), domain::Name::withoutValidation(name), QString(), QString(),
            {domain::Floor(QString(), domain::Name::withoutValidation(u"EG"_s), QString(), 0,
                           result.rooms)});
        return std::make_shared<BuildingStructureCustomizationCubit>(
            buildings, std::make_shared<const domain::ImportResult>(result),
            std::make_shared<const domain::Building>(imported));
    }

    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
};

} // namespace

// Both types serve as columns of data tables, whose values Qt Test handles through the meta type
// system.
Q_DECLARE_METATYPE(std::vector<Kind>)
Q_DECLARE_METATYPE(BuildingStructureUploadState)

class TestBuildingStructureImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickingFiles_data()
    {
        QTest::addColumn<QStringList>("drawings");
        QTest::addColumn<bool>("searchFails");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<std::vector<Kind>>("kinds");
        const QStringList one{u"plan.dxf"_s};
        // With a single drawing there is nothing to choose, so reading follows the search without
        // a `choice` state.
        QTest::newRow("one drawing is read at once")
            << one << false << false << std::vector{Kind::loading, Kind::reading, Kind::success};
        // Two drawings stop at `choice`; `reading` must not appear, since neither has been chosen
        // yet.
        QTest::newRow("two drawings offer a choice")
            << QStringList{u"a.dxf"_s, u"b.dxf"_s} << false << false
            << std::vector{Kind::loading, Kind::choice};
        QTest::newRow("no drawing")
            << QStringList() << false << false << std::vector{Kind::loading, Kind::noFilesFound};
        QTest::newRow("search fails")
            << one << true << false << std::vector{Kind::loading, Kind::generalError};
        // The search succeeds and the read fails, so `reading` still comes before the error. A
        // failed search gets `generalError` straight after `loading`.
        QTest::newRow("drawing unreadable")
            << one << false << true
            << std::vector{Kind::loading, Kind::reading, Kind::fileNotReadable};
    }

    void pickingFiles()
    {
        QFETCH(QStringList, drawings);
        QFETCH(bool, searchFails);
        QFETCH(bool, unreadable);
        QFETCH(std::vector<Kind>, kinds);
        Import import;
        import.scanner->names = {drawings.begin(), drawings.end()};
        import.scanner->fail = searchFails;
        import.scanner->unreadable = unreadable;
        QCOMPARE(import.pick(u"B"_s), kinds);
        if (kinds.back() == Kind::choice) {
            // The state has to keep both tasks and the target, because the later choice of a
            // drawing needs them.
            QCOMPARE(import.holder->state().tasks.size(), size_t(2));
            QCOMPARE(import.holder->state().parentId, u"B"_s);
        }
    }

    void aDismissedPickerChangesNothing()
    {
        Import import;
        import.picker->paths = {};
        // Not even `loading` may be published, so the view stays as it was before the dialog
        // opened.
        QVERIFY(import.pick(QString()).empty());
    }

    void theTargetDecidesTheBuilding_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("buildingId");
        QTest::addColumn<QString>("buildingName");
        QTest::addColumn<QString>("floorId");
        QTest::addColumn<QString>("floorName");
        QTest::newRow("new building")
            << QString() << QString() << u"Site"_s << QString() << u"EG"_s;
        // An id that matches nothing is treated like no target: the building gets an empty id and
        // the drawing's project name.
        QTest::newRow("unknown id makes a new building")
            << u"nothing"_s << QString() << u"Site"_s << QString() << u"EG"_s;
        // The building's id and name come from the repository, while the floor is new: empty id,
        // name from the drawing.
        QTest::newRow("new floor of a building")
            << u"B"_s << u"B"_s << u"B"_s << QString() << u"EG"_s;
        // The target is a floor, so its building is looked up too. Both keep their stored names,
        // and the drawing's "Site" and "EG" are not used.
        QTest::newRow("new rooms of a floor") << u"F"_s << u"B"_s << u"B"_s << u"F"_s << u"F"_s;
    }

    void theTargetDecidesTheBuilding()
    {
        QFETCH(QString, target);
        QFETCH(QString, buildingId);
        QFETCH(QString, buildingName);
        QFETCH(QString, floorId);
        QFETCH(QString, floorName);
        Import import;
        import.pick(target);
        const auto &state = import.holder->state();
        QCOMPARE(state.kind, Kind::success);
        const domain::Building &building = *state.building;
        QCOMPARE(building.id(), buildingId);
        QCOMPARE(building.name().text(), buildingName);
        // The result holds the imported floor alone. With target B, the stored floor F is not
        // carried along with it.
        QCOMPARE(building.floors().size(), size_t(1));
        QCOMPARE(building.floors().front().id(), floorId);
        QCOMPARE(building.floors().front().name().text(), floorName);
        // With target F the stored room "old" is likewise absent; merging with stored rooms is
        // left to the review.
        QCOMPARE(roomNames(building.floors().front()), (QStringList{u"r1"_s, u"r2"_s}));
        QVERIFY(state.warnings.isEmpty());
    }

    void aDrawingWithoutRoomsWarns()
    {
        Import import;
        import.scanner->result = drawing({});
        import.pick(QString());
        // An empty drawing was still read correctly, so it ends in `success` and the missing rooms
        // show up as a warning.
        QCOMPARE(import.holder->state().kind, Kind::success);
        QVERIFY(import.holder->state().warnings.contains(application::ImportWarning::noRoomsFound));
    }

    void withoutSessionEveryImportIsANewBuilding()
    {
        Import import;
        import.holder = std::make_shared<BuildingStructureFileImportCubit>(import.scanner,
                                                                           import.picker, nullptr);
        import.pick(u"B"_s);
        // Without a repository the target "B" cannot be looked up, so the id stays empty and the
        // project number 42 becomes the building's number.
        QCOMPARE(import.holder->state().building->id(), QString());
        QCOMPARE(import.holder->state().building->number(), u"42"_s);
    }

    // Cancel stops the running read and waits for its worker before it
    // returns to `initial`; the read then reports nothing.
    void aCancelledReadIsStoppedAndNeverSucceeds()
    {
        Import import;
        import.scanner->gate = std::make_shared<core::Completer<>>();
        // Started but not run to its end: the read stops at the gate. The task is kept so that it
        // can be finished below.
        auto picking = import.holder->pickFiles(QString());
        test::flushEvents();
        QCOMPARE(import.holder->state().kind, Kind::reading);
        QCOMPARE(import.scanner->flags->size(), size_t(1));
        // The flag is shared with the read, so the test sees when cancelling sets it.
        const domain::ImportTask::CancelFlag flag = import.scanner->flags->front();
        QVERIFY(flag && !flag->load());

        bool cancelled = false;
        // cancel() does not return before the read has ended, so waiting for it here would block
        // the test before it can open the gate. The lambda captures nothing and gets its values as
        // parameters, which live in the coroutine's frame until it finishes.
        core::detach(
            [](std::shared_ptr<BuildingStructureFileImportCubit> holder,
               bool *done) -> QCoro::Task<> {
                auto cancelling = holder->cancel();
                co_await cancelling;
                *done = true;
            }(import.holder, &cancelled),
            u"cancel"_s);
        test::flushEvents();
        QVERIFY(flag->load());
        // The worker has not let go yet: cancel is still waiting for it.
        QVERIFY(!cancelled);
        QCOMPARE(import.holder->state().kind, Kind::reading);

        import.scanner->gate->complete();
        test::runTask(std::move(picking));
        // The picking and the cancelling are separate coroutines, so the end of the first does not
        // mean that the second has already resumed.
        QVERIFY(test::runUntil([&] { return cancelled; }));
        test::flushEvents();
        // The stopped read threw, yet the state is `initial` and not `fileNotReadable`.
        QCOMPARE(import.holder->state().kind, Kind::initial);
    }

    void releasedMidRead()
    {
        // Created before the import and so destroyed after it, which lets it catch messages up to
        // the end of the test.
        test::LogCapture log;
        Import import;
        import.scanner->gate = std::make_shared<core::Completer<>>();
        // The test gives up its holder while this read waits at the gate. The task still has to be
        // run to its end afterwards, and nothing may escape into the log.
        auto picking = import.holder->pickFiles(QString());
        test::flushEvents();
        import.holder.reset();
        import.scanner->gate->complete();
        test::runTask(std::move(picking));
        test::flushEvents();
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }

    void reviewAgainstTheFloorOfTheSameName()
    {
        Review review;
        const auto holder = review.review();
        const auto entries = holder->state().entryStates();
        // The review has one entry per imported floor, with the floor's rooms as children. "EG"
        // exists already, so its badge is `updated`, and at first everything is ticked.
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].badge, Badge::updated);
        QCOMPARE(entries[0].selectionState, Selection::all);
        QStringList rooms;
        for (const auto &room : entries[0].children) {
            rooms.append(room.name + (room.badge == Badge::updated ? u" !"_s : u" new"_s));
        }
        // The unchanged room drops out of the review.
        QCOMPARE(rooms, (QStringList{u"changed !"_s, u"new new"_s}));

        const domain::Building upload = holder->state().getBuildingToUpload();
        QCOMPARE(upload.id(), u"S"_s);
        const domain::Floor floor = upload.floors().front();
        // The upload starts from the stored rooms in their order: "same" and "kept" stay,
        // "changed" is replaced in place and "new" is added at the end. Rooms missing from the
        // review must not be lost here.
        QCOMPARE(roomNames(floor), (QStringList{u"same"_s, u"kept"_s, u"changed"_s, u"new"_s}));
        // The namesake keeps its id and takes the imported outline.
        QCOMPARE(floor.rooms()[2].id(), u"c-old"_s);
        // Only the geometry is compared, so id and name can stay empty; width 5 is the imported
        // outline, width 1 was the stored one.
        QCOMPARE(floor.rooms()[2].geometry(), geometryRoom({}, {}, 5).geometry());
    }

    void toggling()
    {
        Review review;
        const auto holder = review.review();
        // One of the two reviewed rooms is unticked, which leaves the floor partly selected.
        holder->toggle(domain::StructureType::room, u"n-new"_s);
        QVERIFY(!holder->state().allRoomsSelected());
        QCOMPARE(holder->state().entryStates()[0].selectionState, Selection::partially);
        // The imported floor has an empty id, so that is how it is addressed. Toggling a partly
        // selected floor ticks everything first; the next toggle unticks everything.
        holder->toggle(domain::StructureType::floor, QString());
        QVERIFY(holder->state().allRoomsSelected());
        holder->toggle(domain::StructureType::floor, QString());
        QVERIFY(!holder->state().anyRoomSelected());
        QCOMPARE(holder->state().entryStates()[0].selectionState, Selection::none);

        // Nothing ticked: the existing floor stays as it is.
        const domain::Building upload = holder->state().getBuildingToUpload();
        QCOMPARE(roomNames(upload.floors().front()),
                 (QStringList{u"same"_s, u"kept"_s, u"changed"_s}));
    }

    void uploadCreatesOrUpdates_data()
    {
        QTest::addColumn<bool>("intoExisting");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<int>("buildingsAfter");
        QTest::addColumn<int>("writes");
        QTest::addColumn<BuildingStructureUploadState>("outcome");
        QTest::newRow("existing building is updated")
            << true << false << 1 << 1 << BuildingStructureUploadState::success;
        // A creation is seen in the number of buildings, which goes from 1 to 2. `writes` stays at
        // 0 because the fake does not record a creation there.
        QTest::newRow("new building is created")
            << false << false << 2 << 0 << BuildingStructureUploadState::success;
        // A refused update leaves both counts as they were: one building and no recorded write.
        QTest::newRow("a refused update is an error")
            << true << true << 1 << 0 << BuildingStructureUploadState::error;
    }

    void uploadCreatesOrUpdates()
    {
        QFETCH(bool, intoExisting);
        QFETCH(bool, failing);
        QFETCH(int, buildingsAfter);
        QFETCH(int, writes);
        QFETCH(BuildingStructureUploadState, outcome);
        Review review;
        // Set after the constructor has stored its building, so the refusal concerns the upload.
        review.buildings->failWrites = failing;
        const auto holder = review.review(intoExisting);
        BuildingStructureUploadCubit upload(review.buildings);
        // The building comes from the review, so this covers the path from the ticked rooms to the
        // repository.
        test::runTask(upload.upload(holder->state().getBuildingToUpload()));
        test::flushEvents();
        QCOMPARE(upload.state(), outcome);
        QCOMPARE(int(review.buildings->values().size()), buildingsAfter);
        QCOMPARE(int(review.buildings->writes.size()), writes);
    }

    void releasedMidUpload()
    {
        auto buildings = std::make_shared<HeldBuildingRepository>();
        // Stored without rooms, so a room found at the end must come from the upload.
        buildings->store({test::building(u"B"_s, {test::floor(u"F"_s)})});
        test::flushEvents();
        auto upload = std::make_shared<BuildingStructureUploadCubit>(buildings);
        auto uploading =
            upload->upload(test::building(u"B"_s, {test::floor(u"F"_s, {test::room(u"R"_s)})}));
        test::flushEvents();
        QCOMPARE(upload->state(), BuildingStructureUploadState::loading);
        // The cubit is closed and then released while its write still waits at the gate. The task
        // in `uploading` is kept apart from the cubit, so it can be finished afterwards.
        test::runTask(upload->close());
        upload.reset();
        buildings->gate->complete();
        test::runTask(std::move(uploading));
        test::flushEvents();
        // Releasing the cubit does not take the write back: once the gate opens, room R reaches
        // the repository.
        QCOMPARE(buildings->values().front().floors().front().rooms().size(), size_t(1));
    }
};

// Runs the slots with an event loop but without a GUI. The moc output follows because the class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestBuildingStructureImport)
#include "tst_building_structure_import.moc"
