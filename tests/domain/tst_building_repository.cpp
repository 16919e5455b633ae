/*
 * Checks which entities a BuildingRepository finds by id or name, how it applies updates, and what
 * a BuildingFactory puts into new entities. Each search row holds a callable and the ids it should
 * yield; the matching slot stores the site() fixture in a new fake repository and runs the
 * callable on it. Results are reduced to ids first, so these rows check which entity was found,
 * not its content. The update tests are sequences instead: each step works on what the earlier
 * ones left in the repository.
 */
#include "core/id_extensions.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/building_repository.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/structure_samples.h"
#include "support/run_task.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::domain;
using test::building;
using test::floor;
using test::position;
using test::room;

using Query = std::function<std::optional<QString>(const BuildingRepository &)>;
using Collect = std::function<core::OrderedSet<QString>(const BuildingRepository &)>;
// QTest columns hold their values through Qt's meta types, so both callable types are registered
// here, at global scope and before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(Collect)

namespace {

// Keeps "nothing found" as nullopt instead of dereferencing an empty optional, so a row can simply
// expect an empty result.
template<typename T>
std::optional<QString> idOf(const std::optional<T> &entity)
{
    return entity ? std::optional<QString>(entity->id()) : std::nullopt;
}

// Rebuilds the result of core::idsOf as an OrderedSet of QString, the type of the "expected"
// column.
template<typename T>
core::OrderedSet<QString> idsOf(const core::OrderedSet<T> &entities)
{
    return core::OrderedSet<QString>(core::idsOf(entities));
}

core::OrderedSet<QString> ids(std::initializer_list<const char *> texts)
{
    core::OrderedSet<QString> result;
    for (const char *text : texts) {
        result.insert(QLatin1String(text));
    }
    return result;
}

/// Building H1: floor F1 (room R1 with position P1 holding d1, room R2),
/// floor F2 (room R3). Building H2: floor F3 (room R4 with position P2).
std::vector<Building> site()
{
    // d1 is the only device in the whole fixture, so the device-to-room lookup starts with a
    // single entry.
    const Room r1 =
        room(QStringLiteral("R1"), {position(QStringLiteral("P1"), {1, 1}, ids({"d1"}))});
    const Room r4 = room(QStringLiteral("R4"), {position(QStringLiteral("P2"), {2, 2})});
    return {building(QStringLiteral("H1"),
                     {floor(QStringLiteral("F1"), {r1, room(QStringLiteral("R2"))}),
                      floor(QStringLiteral("F2"), {room(QStringLiteral("R3"))})}),
            building(QStringLiteral("H2"), {floor(QStringLiteral("F3"), {r4})})};
}

// Gives predictable ids that still differ on each call. Only the first eight characters change,
// which the check on the building number relies on.
class FixedUuids : public core::UuidService
{
public:
    QString getId() const override
    {
        // The counter is raised before use and written as eight zero-padded hex digits: the first
        // call turns 0xabc00 into 0xabc01 and the id starts with "000abc01".
        return QStringLiteral("%1-1dd2-11b2-8000-0242ac120002")
            .arg(++m_count, 8, 16, QLatin1Char('0'));
    }

private:
    // Mutable because getId() is const but has to advance the counter.
    mutable int m_count = 0xabc00;
};

} // namespace

// QTest runs the private slots and feeds each one from the slot of the same name ending in _data,
// so such a pair must be renamed together. No slot leaves state for another, as each builds its
// own repository or factory.
class TestBuildingRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedSearch_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto text = [](const char *t) { return std::optional<QString>(QLatin1String(t)); };
        // P2 lies in R4 on F3, so the search has to climb three levels to reach H2.
        QTest::newRow("building of a position")
            << Query([](const BuildingRepository &r) { return idOf(r.get(QStringLiteral("P2"))); })
            << text("H2");
        QTest::newRow("building of itself")
            << Query([](const BuildingRepository &r) { return idOf(r.get(QStringLiteral("H1"))); })
            << text("H1");
        QTest::newRow("floor of a room") << Query([](const BuildingRepository &r) {
            return idOf(r.getFloorById(QStringLiteral("R3")));
        }) << text("F2");
        QTest::newRow("room of a position") << Query([](const BuildingRepository &r) {
            return idOf(r.getRoomById(QStringLiteral("P1")));
        }) << text("R1");
        // Typed searches go upwards or stay at the entity itself. F1 contains rooms but lies in
        // none, so the result is empty.
        QTest::newRow("no room above a floor") << Query([](const BuildingRepository &r) {
            return idOf(r.getRoomById(QStringLiteral("F1")));
        }) << std::optional<QString>();
        // std::get throws if the variant holds something other than a Floor, so this row checks
        // the type as well as the id.
        QTest::newRow("any entity") << Query([](const BuildingRepository &r) {
            const auto found = r.getStructure<AnyStructureEntity>(QStringLiteral("F3"));
            return found ? std::optional<QString>(std::get<Floor>(*found).id()) : std::nullopt;
        }) << text("F3");
        QTest::newRow("empty id") << Query([](const BuildingRepository &r) {
            return idOf(r.get(QString()));
        }) << std::optional<QString>();
        QTest::newRow("unknown id") << Query([](const BuildingRepository &r) {
            return idOf(r.getDevicePositionById(QStringLiteral("nope")));
        }) << std::optional<QString>();
        // Works because the sample building carries its id as its name too.
        QTest::newRow("by name") << Query([](const BuildingRepository &r) {
            return idOf(r.getByName(Name::withoutValidation(QStringLiteral("H2"))));
        }) << text("H2");
    }
    void typedSearch()
    {
        QFETCH(Query, query);
        QFETCH(std::optional<QString>, expected);
        test::FakeBuildingRepository repository;
        repository.store(site());
        QCOMPARE(query(repository), expected);
    }

    void collectiveSearch_data()
    {
        QTest::addColumn<Collect>("collect");
        QTest::addColumn<core::OrderedSet<QString>>("expected");
        QTest::newRow("every room")
            << Collect([](const BuildingRepository &r) { return idsOf(r.getRoomsOf()); })
            << ids({"R1", "R2", "R3", "R4"});
        QTest::newRow("rooms of a building") << Collect([](const BuildingRepository &r) {
            return idsOf(r.getRoomsOf(QStringLiteral("H1")));
        }) << ids({"R1", "R2", "R3"});
        // An entity counts as part of itself, so asking for the rooms of R2 yields R2.
        QTest::newRow("a room itself") << Collect([](const BuildingRepository &r) {
            return idsOf(r.getRoomsOf(QStringLiteral("R2")));
        }) << ids({"R2"});
        QTest::newRow("no rooms below a position") << Collect([](const BuildingRepository &r) {
            return idsOf(r.getRoomsOf(QStringLiteral("P1")));
        }) << core::OrderedSet<QString>();
        // An empty id is not the same as leaving the argument out: getRoomsOf() yields all four
        // rooms, getRoomsOf(QString()) none.
        QTest::newRow("empty parent id")
            << Collect([](const BuildingRepository &r) { return idsOf(r.getRoomsOf(QString())); })
            << core::OrderedSet<QString>();
        QTest::newRow("positions of a building") << Collect([](const BuildingRepository &r) {
            return idsOf(r.getDevicePositionsOf(QStringLiteral("H1")));
        }) << ids({"P1"});
        QTest::newRow("every floor")
            << Collect([](const BuildingRepository &r) { return idsOf(r.getFloorsOf()); })
            << ids({"F1", "F2", "F3"});
    }
    void collectiveSearch()
    {
        QFETCH(Collect, collect);
        QFETCH(core::OrderedSet<QString>, expected);
        test::FakeBuildingRepository repository;
        repository.store(site());
        QCOMPARE(collect(repository), expected);
    }

    void deviceToRoomMapFollowsMovesAndDeletions()
    {
        test::FakeBuildingRepository repository;
        repository.store(site());
        QCOMPARE(repository.getRoomIdOfDeviceId(QStringLiteral("d1")), QStringLiteral("R1"));

        // Updating through a room id finds the room's building.
        const Building moved =
            test::runTask(repository.handleUpdate(QStringLiteral("R1"), [](const Building &b) {
                // d1 leaves R1 and enters R3 within one edit, so the repository sees a single
                // changed building and records one write.
                return b.removeDevices(QStringLiteral("R1"), ids({"d1"}))
                    .addDevicesToRoom(QStringLiteral("R3"), ids({"d1"}));
            }));
        QCOMPARE(moved.id(), QStringLiteral("H1"));
        QCOMPARE(repository.writes.size(), size_t(1));
        QCOMPARE(repository.getRoomIdOfDeviceId(QStringLiteral("d1")), QStringLiteral("R3"));

        test::runTask(repository.handleUpdate(QStringLiteral("P2"), [](const Building &b) {
            return b.addDevicesToPosition(QStringLiteral("P2"), ids({"d4"}));
        }));
        // The two entries are d1 in R3 and d4 in R4, one from each building.
        QCOMPARE(repository.deviceIdToRoomId().size(), 2);

        // Removing H1 must take d1 out of the lookup while d4, which belongs to H2, stays.
        repository.remove(QStringLiteral("H1"));
        QVERIFY(!repository.getRoomIdOfDeviceId(QStringLiteral("d1")));
        QCOMPARE(repository.getRoomIdOfDeviceId(QStringLiteral("d4")), QStringLiteral("R4"));
    }

    void unchangedUpdatesSendNothingAndFailuresAreUnknown()
    {
        test::FakeBuildingRepository repository;
        repository.store(site());
        const Building same = test::runTask(
            repository.handleUpdate(QStringLiteral("F3"), [](const Building &b) { return b; }));
        // F3 belongs to the second building of the site, so the result is compared with a newly
        // built H2.
        QCOMPARE(same, site()[1]);
        QVERIFY(repository.writes.empty());

        // Set only now, so that the check above sees working writes. The edit that follows must
        // really change the building, since an unchanged one sends no write that could fail.
        repository.failWrites = true;
        try {
            test::runTask(repository.handleUpdate(QStringLiteral("R2"), [](const Building &b) {
                return b.renameRoom(QStringLiteral("R2"),
                                    Name::withoutValidation(QStringLiteral("x")));
            }));
            QFAIL("the failing write was reported as success");
        } catch (const DomainErrorException &error) {
            QVERIFY(error.error == DomainError::unknown);
        }
        // No building contains this id, so the call throws even though the edit itself would
        // change nothing.
        QVERIFY_THROWS_EXCEPTION(DomainErrorException,
                                 test::runTask(repository.handleUpdate(
                                     QStringLiteral("nope"), [](const Building &b) { return b; })));
    }

    void factoryMakesFreshEntities()
    {
        const BuildingFactory factory(std::make_shared<FixedUuids>());
        // The surrounding spaces must be gone from the stored name; createFloor is checked for the
        // same below.
        const Building made = factory.createBuilding(QStringLiteral("  Main  "));
        QCOMPARE(made.name().text(), QStringLiteral("Main"));
        QCOMPARE(made.author(), QStringLiteral("unknown"));
        QCOMPARE(made.description(), QStringLiteral("none"));
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(made.number()).hasMatch());
        // A number cut from the building's own id would equal these eight characters, so it has to
        // come from elsewhere.
        QVERIFY(made.number() != made.id().left(8));
        QVERIFY(made.floors().empty());

        const Floor level = factory.createFloor(QStringLiteral(" Ground "));
        const Room kitchen = factory.createRoom(QStringLiteral("Kitchen"));
        QCOMPARE(level.name().text(), QStringLiteral("Ground"));
        QCOMPARE(level.sortIndex(), 0);
        QVERIFY(level.backgroundImage().isEmpty());
        QVERIFY(kitchen.geometry().isEmpty());
        QVERIFY(kitchen.id() != level.id());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included after
// the class because Q_OBJECT is used inside a .cpp file.
QTEST_GUILESS_MAIN(TestBuildingRepository)
#include "tst_building_repository.moc"
