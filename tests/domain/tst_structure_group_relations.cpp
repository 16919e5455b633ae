/*
 * Checks how rooms and groups are joined through the devices they share. A room relates to the
 * groups that have a device placed in it, and groups without a placed device are gathered under
 * the empty id. The fixture connects a fake building repository and a fake group repository to the
 * relations and records what they publish. A test changes one repository, flushes the events so
 * that the change arrives, and then reads the relations or the recorded updates.
 */
#include "domain/building_structure/structure_group_relations.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;
using test::building;
using test::floor;
using test::position;
using test::room;

using Relations = core::OrderedMap<QString, core::OrderedSet<QString>>;

namespace {

core::OrderedSet<QString> ids(std::initializer_list<const char *> texts)
{
    core::OrderedSet<QString> result;
    for (const char *text : texts) {
        result.insert(QLatin1String(text));
    }
    return result;
}

Group grouped(const char *id, std::initializer_list<const char *> lights)
{
    std::vector<AnyLogicalDevice> devices;
    for (const char *light : lights) {
        devices.push_back(test::light(QLatin1String(light)));
    }
    return Group(Group::Fields{.id = QLatin1String(id),
                               .name = GroupName::withoutValidation(QLatin1String(id))})
        .addDevices({}, devices);
}

/// Room A holds l1 and l2, room B holds l3, room C holds nothing.
Building house(core::OrderedSet<QString> inA = ids({"l1", "l2"}),
               core::OrderedSet<QString> inB = ids({"l3"}), const char *nameOfA = "A")
{
    // Built by its constructor so that the name can change while the id stays "A", which the
    // renaming test relies on.
    const Room a(QStringLiteral("A"), Name::withoutValidation(QLatin1String(nameOfA)), {}, 0,
                 {position(QStringLiteral("pa"), {1, 1}, std::move(inA))});
    return building(
        QStringLiteral("H"),
        {floor(QStringLiteral("F"),
               {a,
                room(QStringLiteral("B"), {position(QStringLiteral("pb"), {2, 2}, std::move(inB))}),
                room(QStringLiteral("C"))})});
}

// Members are initialised in declaration order: the relations need both repositories, and the
// recorder needs the stream of the relations. The constructor body runs after that, so its stores
// reach relations that already exist.
struct Fixture
{
    Fixture()
    {
        buildings->store({house()});
        // G1 acts in A and B, G2 in A only, G3 has no device, G4 only unplaced ones.
        groups->setGroups({grouped("G1", {"l1", "l3"}), grouped("G2", {"l2"}), grouped("G3", {}),
                           grouped("G4", {"x"})});
        test::flushEvents();
    }
    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    StructureGroupRelations relations{buildings, groups};
    test::StreamRecorder<core::IdMapUpdate<RoomGroupsRelation>> updates{relations.stream()};
};

} // namespace

class TestStructureGroupRelations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // G1 shows up in both rooms through l1 and l3. Room C has no devices and therefore no entry at
    // all.
    void relationsJoinRoomsAndGroups()
    {
        Fixture f;
        QCOMPARE(f.relations.roomIdToGroupIds(),
                 (Relations{{QStringLiteral("A"), ids({"G1", "G2"})},
                            {QStringLiteral("B"), ids({"G1"})},
                            {QString(), ids({"G3", "G4"})}}));
    }

    void renamingARoomPublishesNothing()
    {
        Fixture f;
        // Drops whatever the setup published, so that only the effect of the next store is
        // counted.
        f.updates.clear();
        f.buildings->store({house(ids({"l1", "l2"}), ids({"l3"}), "Renamed")});
        test::flushEvents();
        QVERIFY(f.updates.values().empty());
    }

    void movingAGroupedDevicePublishesOneUpdate()
    {
        Fixture f;
        f.updates.clear();
        // Moving l2 from A to B takes G2 along. G1 stays in both rooms, through l1 in A and l3 in
        // B, and both changes must arrive in a single update.
        f.buildings->store({house(ids({"l1"}), ids({"l3", "l2"}))});
        test::flushEvents();
        QCOMPARE(f.updates.values().size(), size_t(1));
        const auto &update = f.updates.values().front();
        QVERIFY(update.isUpdating(QStringLiteral("A")));
        QVERIFY(update.isUpdating(QStringLiteral("B")));
        QCOMPARE(f.relations.get(QStringLiteral("A"))->groupIds(), ids({"G1"}));
        QCOMPARE(f.relations.get(QStringLiteral("B"))->groupIds(), ids({"G1", "G2"}));
    }

    void aRoomLeftWithoutDevicesLosesItsRelation()
    {
        Fixture f;
        f.updates.clear();
        // Room A still exists in the building but its position is empty, so its relation is
        // deleted rather than kept with no groups. The empty id remains because of G3 and G4.
        f.buildings->store({house({}, ids({"l3", "l1", "l2"}))});
        test::flushEvents();
        QCOMPARE(f.updates.values().size(), size_t(1));
        QVERIFY(f.updates.values().front().isDeleting(QStringLiteral("A")));
        QCOMPARE(f.relations.ids(), (core::OrderedSet<QString>{QStringLiteral("B"), QString()}));
    }

    void newGroupsAreFollowed()
    {
        Fixture f;
        // G5 joins the groups already there: l3 now links room B to G1 and G5.
        f.groups->store({grouped("G5", {"l3"})});
        test::flushEvents();
        QCOMPARE(f.relations.get(QStringLiteral("B"))->groupIds(), ids({"G1", "G5"}));
    }
};

QTEST_GUILESS_MAIN(TestStructureGroupRelations)
#include "tst_structure_group_relations.moc"
