// The floor-plan sheet of a group over in-memory repositories: taps and
// rectangles on the plan, ticked sensor functions, and applying.

#include "application/building_structure/structure_notifier.h"
#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/groups/group_service.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/structure_samples.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::Group;
using Event = FloorPlanRenderEvent;

namespace {

// Answers every lookup with an empty list, so the lights the sheet counts come from the physical
// devices alone.
class NoVirtualLights : public domain::VirtualLightRepository
{
public:
    QCoro::Task<std::vector<domain::VirtualLight>> findAll() override { co_return {}; }
    QCoro::Task<std::vector<domain::VirtualLight>> findByIds(core::OrderedSet<QString>) override
    {
        co_return {};
    }
    QCoro::Task<> reload() override { co_return; }
};

// The logical ids are the link to the devices in the logical store. The type defaults to light, so
// sensors and switches have to pass their own.
domain::AnyPhysicalDevice physical(const QString &id, core::OrderedSet<QString> logical,
                                   domain::DeviceType type = domain::DeviceType::light)
{
    return domain::PhysicalDevice({.id = id, .type = type, .logicalDeviceIds = std::move(logical)});
}

// The defaults describe a tap on a device position. Drags pass another gesture and the room test
// another structure type; fields not set here keep the defaults of the event.
Event renderEvent(core::OrderedSet<QString> ids, FloorPlanGesture gesture = FloorPlanGesture::tap,
                  domain::StructureType type = domain::StructureType::devicePosition)
{
    Event made;
    made.structureType = type;
    made.ids = std::move(ids);
    made.gesture = gesture;
    return made;
}

/// Group "Hall" holds light 11 (on position "a") and sensor functions 21
/// and 22 (on "s"); light 12 (on "b") is in no group; pushbutton 31 sits
/// on "b" too.
struct Sheet
{
    // The fakes are kept here as well as handed to the cubit, so that a test can read recorded
    // writes or make a write fail. The cubit is declared last and therefore destroyed first.
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    std::shared_ptr<test::FakeLogicalDeviceRepository> logical =
        std::make_shared<test::FakeLogicalDeviceRepository>();
    std::shared_ptr<test::FakePhysicalDeviceRepository> physicalDevices =
        std::make_shared<test::FakePhysicalDeviceRepository>();
    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<StructureNotifier> structure = std::make_shared<StructureNotifier>();
    std::unique_ptr<FloorPlanDetailsSheetCubit> cubit;

    Sheet()
    {
        // All fakes are filled before the cubit is built. The tests never call a load themselves,
        // so whatever construction starts must already find its data.
        logical->store({test::light(u"11"_s), test::light(u"12"_s), test::motionSensor(u"21"_s),
                        test::motionSensor(u"22"_s), test::pushbutton(u"31"_s)});
        // One physical device, "ps", carries both sensor functions, which is why two sensor ids in
        // the group count as one sensor. The order matters too: the highlight test picks "ps" by
        // its index 2.
        physicalDevices->devices = {
            physical(u"p11"_s, {u"11"_s}), physical(u"p12"_s, {u"12"_s}),
            physical(u"ps"_s, {u"21"_s, u"22"_s}, domain::DeviceType::basicSensor),
            physical(u"p31"_s, {u"31"_s}, domain::DeviceType::basicSwitch)};
        // Position "b" mixes a light with a pushbutton, so selecting it shows whether the sheet
        // filters by device type. Position "s" names only function 21; 22 is tied to it through
        // "ps".
        buildings->store({test::building(
            u"B"_s, {test::floor(
                        u"F"_s, {test::room(u"R"_s, {test::position(u"a"_s, {}, {u"11"_s}),
                                                     test::position(u"b"_s, {}, {u"12"_s, u"31"_s}),
                                                     test::position(u"s"_s, {}, {u"21"_s})})})})});
        const Group hall(Group::Fields{.id = u"101"_s,
                                       .name = domain::GroupName::withoutValidation(u"Hall"_s),
                                       .lightIds = {u"11"_s},
                                       .sensorIds = {u"21"_s, u"22"_s}});
        groups->setGroups({hall});
        // The cubit gets the same group that the repository holds, so the sheet starts without any
        // difference to apply.
        cubit = std::make_unique<FloorPlanDetailsSheetCubit>(
            FloorPlanDetailsSheetCubit::Collaborators{
                .physicalDevices = physicalDevices,
                .virtualLights = std::make_shared<NoVirtualLights>(),
                .buildings = buildings,
                .groupService = std::make_shared<domain::GroupService>(groups, logical),
                .logicalDevices = logical,
                .groups = groups,
                .structure = structure,
            },
            hall);
        // Runs the work that construction queued, so that each test begins with a loaded sheet.
        test::flushEvents();
    }

    // Hands back a reference, not a copy. A test that compares before with after has to copy the
    // state first, as tapOnARoomDoesNothing does.
    const FloorPlanDetailsSheetState &state() const { return cubit->state(); }

    // Returns the ids that the cubit answers directly, before any queued work has run. The state
    // is complete only after the flushes below.
    core::OrderedSet<QString>
    tap(const QString &position, domain::StructureType type = domain::StructureType::devicePosition)
    {
        auto ids =
            cubit->handleFloorPlanEvent(renderEvent({position}, FloorPlanGesture::tap, type));
        // Work resumed by the first pass can queue more, which the second pass picks up. With too
        // few passes the selected lights might not be there yet when a test reads them.
        test::flushEvents();
        test::flushEvents();
        return ids;
    }
};

} // namespace

class TestFloorPlanDetailsSheetCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstLoadCountsTheGroup()
    {
        Sheet sheet;
        QCOMPARE(sheet.state().lightsCount(), 1);
        // The group lists 21 and 22, but both belong to the physical device "ps", so the count is
        // 1 and not 2.
        QCOMPARE(sheet.state().sensorsCount(), 1);
        QVERIFY(!sheet.state().hasChanges());
    }

    void tapOnARoomDoesNothing()
    {
        Sheet sheet;
        // Has to be a copy, since a reference would follow the cubit and compare equal to itself.
        const auto before = sheet.state();
        QVERIFY(sheet.tap(u"R"_s, domain::StructureType::room).isEmpty());
        QCOMPARE(sheet.state(), before);
    }

    void firstTapSwitchesSelectionOnAndSorts()
    {
        Sheet sheet;
        // Nothing has switched the selection on before this tap; the tap does it and selects "b"
        // in the same step.
        QCOMPARE(sheet.tap(u"b"_s), core::OrderedSet<QString>{u"b"_s});
        QVERIFY(sheet.state().selectionActive);
        QCOMPARE(sheet.state().selectedIds, core::OrderedSet<QString>{u"b"_s});
        // Light 12 comes in; the pushbutton on the same position is left out.
        QCOMPARE(sheet.state().selectedPhysicalLights.size(), 1);
        // The count includes pending changes: one member, light 11, plus one light to add gives 2.
        QCOMPARE(sheet.state().physicalLightsToAdd(), 1);
        QCOMPARE(sheet.state().lightsCount(), 2);
        QVERIFY(sheet.state().hasChanges());

        // Selecting the member takes it out.
        sheet.tap(u"a"_s);
        // Both changes are pending side by side: 1 member + 1 to add - 1 to remove = 1.
        QCOMPARE(sheet.state().physicalLightsToRemove(), 1);
        QCOMPARE(sheet.state().lightsCount(), 1);

        // A second tap deselects.
        sheet.tap(u"a"_s);
        // Only "a" leaves the selection. A tap toggles its own position and leaves "b" as it was.
        QCOMPARE(sheet.state().selectedIds, core::OrderedSet<QString>{u"b"_s});
    }

    void dragReplacesItsPreviousStep()
    {
        Sheet sheet;
        sheet.cubit->switchSelectionState(true);
        test::flushEvents();
        // Each update carries everything the rectangle covers at that moment, not an addition.
        // After {a} and then {b} the selection is {b}; adding them up would leave "a" selected
        // although the rectangle has moved off it.
        sheet.cubit->handleFloorPlanEvent(renderEvent({u"a"_s}, FloorPlanGesture::update));
        sheet.cubit->handleFloorPlanEvent(renderEvent({u"b"_s}, FloorPlanGesture::update));
        QCOMPARE(sheet.state().selectedIds, core::OrderedSet<QString>{u"b"_s});
        // No event pass has run since the drag began, so the selected ids are already up to date
        // while the lights belonging to them are not.
        QVERIFY(sheet.state().selectedPhysicalLights.isEmpty());
        // The closing event brings no ids of its own, and the selection from the last update
        // stands. Position "b" then yields light 12 alone, since the pushbutton is filtered out.
        sheet.cubit->handleFloorPlanEvent(renderEvent({}, FloorPlanGesture::end));
        test::flushEvents();
        test::flushEvents();
        QCOMPARE(sheet.state().selectedPhysicalLights.size(), 1);
    }

    void tickingMembersChangesNothingUntickingDoes()
    {
        Sheet sheet;
        const domain::AnyLogicalDevice member = test::motionSensor(u"21"_s);
        // Function 21 is already in the group, so ticking it asks for what is there. Only a
        // difference from the group counts as a change, which unticking creates.
        sheet.cubit->checkBoxTapped(member, true);
        QVERIFY(!sheet.state().hasChanges());
        sheet.cubit->checkBoxTapped(member, false);
        QVERIFY(sheet.state().hasChanges());
        QVERIFY(!sheet.state().isLogicalDeviceSelected(member));
    }

    void applyAddsBeforeItRemovesThenReloads()
    {
        Sheet sheet;
        // Queues one addition, light 12, and below it one removal, function 22, so that the order
        // of the writes can be told apart.
        sheet.tap(u"b"_s);
        sheet.cubit->checkBoxTapped(test::motionSensor(u"22"_s), false);

        test::runTask(sheet.cubit->applyChanges());
        test::flushEvents();

        // The first write has light 12 in and function 22 still present; the second has 22 gone. A
        // single combined write would fail here.
        QCOMPARE(sheet.groups->writes.size(), size_t(2));
        QVERIFY(sheet.groups->writes.at(0).lightIds().contains(u"12"_s));
        QVERIFY(sheet.groups->writes.at(0).sensorIds().contains(u"22"_s));
        QVERIFY(!sheet.groups->writes.at(1).sensorIds().contains(u"22"_s));
        // Success ends the selection mode. The count of 2 now comes from members 11 and 12 with
        // nothing pending, no longer from 1 + 1.
        QVERIFY(!sheet.state().selectionActive);
        QCOMPARE(sheet.state().lightsCount(), 2);
        QVERIFY(!sheet.state().hasChanges());
    }

    void failedWriteKeepsThePendingChanges()
    {
        Sheet sheet;
        sheet.tap(u"b"_s);
        // Set only after the tap, and for the id of Hall, so the failure hits the write made by
        // applyChanges.
        sheet.groups->failWriteOf = u"101"_s;

        // The error is not swallowed by the cubit but reaches the caller of applyChanges.
        QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException,
                                 test::runTask(sheet.cubit->applyChanges()));

        // The selection and the light to add are still there, so the user can try again without
        // picking anew.
        QVERIFY(sheet.state().selectionActive);
        QCOMPARE(sheet.state().physicalLightsToAdd(), 1);
    }

    void highlightOfTheOnlySensorToggles()
    {
        Sheet sheet;
        // Index 2 is "ps" in the order the constructor stored the devices.
        const auto sensor = sheet.physicalDevices->devices.toVector().at(2);
        sheet.cubit->identifySensor(sensor);
        // The highlight is published through the shared notifier as the position of the sensor,
        // not as its device id. The same call again clears both the notifier and the list in the
        // state.
        QCOMPARE(sheet.structure->selectedIds(), core::OrderedSet<QString>{u"s"_s});
        sheet.cubit->identifySensor(sensor);
        QVERIFY(sheet.structure->selectedIds().isEmpty());
        QVERIFY(sheet.state().identifyingSensors.isEmpty());
    }

    void onlyAColourChangeReachesTheSheet()
    {
        Sheet sheet;
        const Group hall = *sheet.groups->getById(u"101"_s);
        // Only the name differs here, and the sheet keeps showing Hall. The colour below is set on
        // the original, unrenamed group, so the two changes are tested apart.
        sheet.groups->store({hall.rename(u"Atrium"_s)});
        QCOMPARE(sheet.state().group.name().text(), u"Hall"_s);
        sheet.groups->store({hall.copyWithColor(0xFF19C758)});
        // The literal is too large for an int and would be unsigned, so it is cast to the signed
        // 64-bit type for the comparison.
        QCOMPARE(sheet.state().group.color(), qint64(0xFF19C758));
    }

    void releasedWhileLoading()
    {
        // Set up before the sheet, so that it listens during loading and release alike.
        test::LogCapture log;
        Sheet sheet;
        // No flush follows, so the work this tap started is still pending when the cubit is
        // destroyed. The flushes afterwards let it resume, and it must then not report anything.
        sheet.cubit->handleFloorPlanEvent(renderEvent({u"b"_s}));
        sheet.cubit.reset();
        test::flushEvents();
        test::flushEvents();
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }
};

// Gives the tests an event loop without a GUI. The moc file is included below because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFloorPlanDetailsSheetCubit)
#include "tst_floor_plan_details_sheet_cubit.moc"
