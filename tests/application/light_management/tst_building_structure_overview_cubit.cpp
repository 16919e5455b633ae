/*
 * Runs the edits of BuildingStructureOverviewCubit against in-memory repositories and checks the
 * tree the cubit then holds and how many writes the building repository counted. A Site wires the
 * cubit, the fakes and a predictable id source together and is built anew for each test or data
 * row, so nothing carries over. An edit goes through the cubit into the building repository and
 * comes back to the state as a change, which is why tests finish the task with runTask and then
 * call flushEvents before they read the tree. Further tests look at new ids, the addingNewEntity
 * mark, failed writes and name lookups.
 */
#include "application/building_structure/building_structure_overview_cubit.h"
#include "core/uuid_service.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/domain_error.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::BuildingStructureOverviewCubit;
using application::StructureEntityType;

namespace {

/// Ids "id-1", "id-2", ... so that new entities are predictable.
class CountingUuids final : public core::UuidService
{
public:
    // Counts up before formatting, so the first call gives "id-1". The counter is mutable because
    // the interface makes getId const.
    QString getId() const override { return u"id-"_s + QString::number(++m_next); }

private:
    mutable int m_next = 0;
};

// Members are initialised in declaration order: relations is built from buildings and groups, so
// it must stay below them. The overview comes last, in the constructor body, after the sample
// buildings are stored and flushed.
struct Site
{
    Site()
    {
        // Stored as B before A, so an expected "A | B" can only come from sorting. One string
        // serves as id and name, which lets a test address floor "F1" by id and look for "F1" in
        // the tree.
        buildings->store({test::building(u"B"_s, {test::floor(u"F1"_s, {test::room(u"R1"_s),
                                                                        test::room(u"R2"_s)}),
                                                  test::floor(u"F2"_s)}),
                          test::building(u"A"_s)});
        test::flushEvents();
        overview = std::make_shared<BuildingStructureOverviewCubit>(
            buildings, groups, std::make_shared<domain::BuildingFactory>(uuids), relations, uuids,
            [] { return false; });
    }

    /// The tree as text: "A | B: F1(R1,R2) F2()".
    QString tree() const
    {
        // A building without floors gives its bare name, while a floor without rooms keeps its
        // brackets, as in "F2()", so an emptied floor differs from a removed one.
        QStringList parts;
        for (const domain::Building &building : overview->state().buildings) {
            QStringList floors;
            for (const domain::Floor &floor : building.floors()) {
                QStringList rooms;
                for (const domain::Room &room : floor.rooms()) {
                    rooms.append(room.name().text());
                }
                floors.append(floor.name().text() + u"("_s + rooms.join(u',') + u")"_s);
            }
            parts.append(building.name().text()
                         + (floors.isEmpty() ? QString() : u": "_s + floors.join(u' ')));
        }
        return parts.join(u" | "_s);
    }

    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    std::shared_ptr<domain::StructureGroupRelations> relations =
        std::make_shared<domain::StructureGroupRelations>(buildings, groups);
    std::shared_ptr<CountingUuids> uuids = std::make_shared<CountingUuids>();
    std::shared_ptr<BuildingStructureOverviewCubit> overview;
};

using Edit = std::function<QCoro::Task<>(BuildingStructureOverviewCubit &)>;

} // namespace

// Makes the function type known to the meta type system, through which addColumn and QFETCH pass
// it. The macro specialises a Qt template and so has to stand at global scope.
Q_DECLARE_METATYPE(Edit)

class TestBuildingStructureOverviewCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsAreWrittenAndReRead_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("tree");
        // A change inside a stored building counts as one write; the rows that create or delete a
        // whole building expect 0.
        QTest::addColumn<int>("writes");

        QTest::newRow("initial, sorted by name")
            << Edit([](BuildingStructureOverviewCubit &) -> QCoro::Task<> { co_return; })
            << u"A | B: F1(R1,R2) F2()"_s << 0;
        QTest::newRow("create building") << Edit([](auto &o) { return o.createBuilding(u"C"_s); })
                                         << u"A | B: F1(R1,R2) F2() | C"_s << 0;
        QTest::newRow("create floor appends it")
            << Edit([](auto &o) { return o.createFloor(u"F3"_s, u"B"_s); })
            << u"A | B: F1(R1,R2) F2() F3()"_s << 1;
        QTest::newRow("create room appends it")
            << Edit([](auto &o) { return o.createRoom(u"R3"_s, u"F2"_s); })
            << u"A | B: F1(R1,R2) F2(R3)"_s << 1;
        // The name is stored without its outer spaces, and the building moves behind B because the
        // order follows the new name.
        QTest::newRow("rename building, trimmed")
            << Edit([](auto &o) { return o.renameBuilding(u"A"_s, u"  Z  "_s); })
            << u"B: F1(R1,R2) F2() | Z"_s << 1;
        // "B " trims to "B", the name it already has, so the edit ends without a write.
        QTest::newRow("rename building to its own name writes nothing")
            << Edit([](auto &o) { return o.renameBuilding(u"B"_s, u"B "_s); })
            << u"A | B: F1(R1,R2) F2()"_s << 0;
        QTest::newRow("rename floor")
            << Edit([](auto &o) { return o.renameFloor(u"F2"_s, u"G"_s); })
            << u"A | B: F1(R1,R2) G()"_s << 1;
        QTest::newRow("rename room") << Edit([](auto &o) { return o.renameRoom(u"R2"_s, u"S"_s); })
                                     << u"A | B: F1(R1,S) F2()"_s << 1;
        QTest::newRow("delete building") << Edit([](auto &o) { return o.deleteBuilding(u"A"_s); })
                                         << u"B: F1(R1,R2) F2()"_s << 0;
        QTest::newRow("delete floor")
            << Edit([](auto &o) { return o.deleteFloor(u"F1"_s); }) << u"A | B: F2()"_s << 1;
        QTest::newRow("delete room")
            << Edit([](auto &o) { return o.deleteRoom(u"R1"_s); }) << u"A | B: F1(R2) F2()"_s << 1;
        // Takes the floor at index 1 (F2) to index 0, which pushes F1 back.
        QTest::newRow("move floor") << Edit([](auto &o) { return o.moveFloor(u"B"_s, 1, 0); })
                                    << u"A | B: F2() F1(R1,R2)"_s << 1;
        // The final 1 is the index of the target floor F2; the zeros stand for the first floor,
        // its first room and the first place in the target.
        QTest::newRow("move room to another floor")
            << Edit([](auto &o) { return o.moveRoom(u"B"_s, 0, 0, 0, 1); })
            << u"A | B: F1(R2) F2(R1)"_s << 1;
        // The copy goes to the end, not next to its source, and keeps the names of the floor and
        // its rooms.
        QTest::newRow("duplicate floor") << Edit([](auto &o) { return o.duplicateFloor(u"F1"_s); })
                                         << u"A | B: F1(R1,R2) F2() F1(R1,R2)"_s << 1;
    }

    void editsAreWrittenAndReRead()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, tree);
        QFETCH(int, writes);
        Site site;
        test::runTask(edit(*site.overview));
        test::flushEvents();
        QCOMPARE(site.tree(), tree);
        QCOMPARE(int(site.buildings->writes.size()), writes);
        // Holds for the creating rows too: once the change has arrived, the mark is gone.
        QVERIFY(!site.overview->state().addingNewEntity);
    }

    void aDuplicatedFloorHasANewId()
    {
        Site site;
        test::runTask(site.overview->duplicateFloor(u"F1"_s));
        test::flushEvents();
        const auto floors = site.buildings->get(u"B"_s)->floors();
        // The counter belongs to this Site, so the copied floor has the first id drawn from it.
        // Drawing another id earlier in duplicateFloor would change this value.
        QCOMPARE(floors.back().id(), u"id-1"_s);
    }

    void creatingMarksTheAdditionUntilTheChangeArrives()
    {
        Site site;
        auto creating = site.overview->createFloor(u"F3"_s, u"B"_s);
        // A QCoro task starts running when it is called, so the mark is already set here, before
        // anything waits for the task.
        QVERIFY(site.overview->state().addingNewEntity);
        test::runTask(std::move(creating));
        test::flushEvents();
        QVERIFY(!site.overview->state().addingNewEntity);
    }

    void aFailedWriteReachesTheCaller()
    {
        Site site;
        site.buildings->failWrites = true;
        QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException,
                                 test::runTask(site.overview->createRoom(u"R9"_s, u"F1"_s)));
        test::flushEvents();
        // No change arrives after a failed write, so the mark set at the start is still there.
        QVERIFY(site.overview->state().addingNewEntity);
        QCOMPARE(site.tree(), u"A | B: F1(R1,R2) F2()"_s);
    }

    void existingNamesAndGroups()
    {
        Site site;
        using Names = core::OrderedSet<QString>;
        // The extra brackets around the set keep the macro from splitting its arguments at the
        // comma.
        QCOMPARE(site.overview->getExistingNames(StructureEntityType::building),
                 (Names{u"A"_s, u"B"_s}));
        QCOMPARE(site.overview->getExistingNames(StructureEntityType::floor), Names());
        // With the id of R1 the answer is that room's name alone; its neighbour R2 is not in it.
        QCOMPARE(site.overview->getExistingNames(StructureEntityType::room, u"R1"_s),
                 Names{u"R1"_s});
        QVERIFY(site.overview->getGroups(u"R1"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBuildingStructureOverviewCubit)
#include "tst_building_structure_overview_cubit.moc"
