/*
 * Runs DashboardFloorPlanCubit over fake building, group and device repositories and checks which
 * object a tap returns. The position leads through the logical id l1 to device d1 and, where the
 * row asks for it, to group g1. In the rows a device with a fault is opened itself, even when it
 * is grouped, and a working light leads to its group. A working sensor, a working light without a
 * group and a position without devices open nothing.
 */
#include "application/dashboard/dashboard_floor_plan_cubit.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/structure_samples.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::DashboardFloorPlanTap;
using domain::DeviceStatus;
using domain::DeviceType;

// Makes the type known to the meta-type system, through which QTest stores column values and
// QFETCH reads them.
Q_DECLARE_METATYPE(DeviceType)
Q_DECLARE_METATYPE(DeviceStatus)

// What a tap on a device position of the dashboard's floor plan opens.
class TstDashboardFloorPlanCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tap_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<DeviceType>("type");
        QTest::addColumn<DeviceStatus>("status");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("opens");
        QTest::newRow("grouped light: its first group")
            << u"p-light"_s << DeviceType::light << DeviceStatus::ok << true << u"group g1"_s;
        QTest::newRow("faulty light in a group: the device")
            << u"p-light"_s << DeviceType::light << DeviceStatus::lampFailure << true
            << u"device d1"_s;
        QTest::newRow("light in no group: nothing")
            << u"p-light"_s << DeviceType::light << DeviceStatus::ok << false << QString();
        // The sensor is in the group as well, so this shows that a group is opened for lights
        // only.
        QTest::newRow("working sensor: nothing")
            << u"p-light"_s << DeviceType::basicSensor << DeviceStatus::ok << true << QString();
        QTest::newRow("unreachable sensor: the device")
            << u"p-light"_s << DeviceType::basicSensor << DeviceStatus::unreachable << true
            << u"device d1"_s;
        // The device has a fault, but it is not at this position, so its status must not matter.
        QTest::newRow("position without devices: nothing")
            << u"p-empty"_s << DeviceType::light << DeviceStatus::lampFailure << true << QString();
        // This id is not in the building at all; the tap has to end without an error.
        QTest::newRow("unknown position: nothing")
            << u"p-unknown"_s << DeviceType::light << DeviceStatus::lampFailure << true
            << QString();
    }

    void tap()
    {
        QFETCH(QString, position);
        QFETCH(DeviceType, type);
        QFETCH(DeviceStatus, status);
        QFETCH(bool, grouped);
        QFETCH(QString, opens);
        // One room with two positions: p-light holds the logical id l1, p-empty holds none.
        auto buildings = std::make_shared<test::FakeBuildingRepository>();
        buildings->store({test::building(
            u"b"_s,
            {test::floor(u"f"_s, {test::room(u"r"_s, {test::position(u"p-light"_s, {}, {u"l1"_s}),
                                                      test::position(u"p-empty"_s, {}, {})})})})});
        auto devices = std::make_shared<test::FakePhysicalDeviceRepository>();
        // The device is tied to the position by the logical id l1; its own id d1 appears only in
        // the answer.
        devices->devices.insert(domain::PhysicalDevice(domain::PhysicalDevice::Fields{
            .id = u"d1"_s, .type = type, .logicalDeviceIds = {u"l1"_s}, .status = status}));
        auto groups = std::make_shared<test::FakeGroupRepository>();
        if (grouped) {
            // l1 is listed both as light and as sensor, so the group fits whichever device type
            // the row chooses.
            groups->setGroups({domain::Group(domain::Group::Fields{
                .id = u"g1"_s,
                .name = domain::GroupName::withoutValidation(u"Hall"_s),
                .lightIds = {u"l1"_s},
                .sensorIds = {u"l1"_s},
            })});
        }
        application::DashboardFloorPlanCubit cubit(buildings, groups, devices);
        const DashboardFloorPlanTap answer = test::runTask(cubit.handleFloorPlanTapEvent(position));
        // Stays empty when the answer holds neither a group nor a device, which matches the rows
        // that expect nothing.
        QString shown;
        if (const auto *group = std::get_if<domain::Group>(&answer)) {
            shown = u"group "_s + group->id();
        } else if (const auto *device = std::get_if<domain::AnyPhysicalDevice>(&answer)) {
            shown = u"device "_s + (*device)->id();
        }
        QCOMPARE(shown, opens);
    }
};

QTEST_GUILESS_MAIN(TstDashboardFloorPlanCubit)
#include "tst_dashboard_floor_plan_cubit.moc"
