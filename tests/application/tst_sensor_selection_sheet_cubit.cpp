// The light-sensor choice of a twilight switch: which light sensor a tap,
// a type or an optics change chooses, the order of the offered devices,
// and the floor-plan highlight that follows the choice.

#include "application/building_structure/structure_notifier.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::SensorSelectionSheetCubit;
using domain::LightSensorType;
using domain::PhysicalDevice;

namespace {

domain::LightSensor lightSensor(const QString &id, const QString &name, LightSensorType type)
{
    return domain::LightSensor(id, domain::Name::withoutValidation(name), domain::Brightness(85),
                               type);
}

PhysicalDevice sensorDevice(const QString &id, const QString &product,
                            core::OrderedSet<QString> logicalIds)
{
    return PhysicalDevice(PhysicalDevice::Fields{.id = id,
                                                 .type = domain::DeviceType::basicSensor,
                                                 .manufacturer = u"Orbilume"_s,
                                                 .productName = product,
                                                 .logicalDeviceIds = std::move(logicalIds)});
}

struct Sheet
{
    Sheet()
    {
        // Device "2" (product "Lux 10") holds a diffuse sensor named A and a
        // spot one named B; device "1" ("Lux 9") a plain one that lies in no
        // position; device "3" has no light sensor.
        logical->store({lightSensor(u"21"_s, u"B"_s, LightSensorType::spot),
                        lightSensor(u"22"_s, u"A"_s, LightSensorType::diffuse),
                        lightSensor(u"11"_s, u"Plain"_s, LightSensorType::normal),
                        test::motionSensor(u"31"_s)});
        buildings->store({test::building(
            u"b"_s,
            {test::floor(u"f"_s, {test::room(u"r"_s, {test::position(
                                                         u"p-2"_s, {1, 1}, {u"21"_s, u"22"_s},
                                                         domain::DeviceType::basicSensor)})})})});
        test::flushEvents();
        cubit = std::make_unique<SensorSelectionSheetCubit>(structure, buildings, logical);
        cubit->setSensors({sensorDevice(u"2"_s, u"Lux 10"_s, {u"21"_s, u"22"_s}),
                           sensorDevice(u"3"_s, u"Motion"_s, {u"31"_s}),
                           sensorDevice(u"1"_s, u"Lux 9"_s, {u"11"_s})});
    }

    QString chosen() const
    {
        return cubit->state().selectedSensor ? cubit->state().selectedSensor->id() : QString();
    }

    std::shared_ptr<application::StructureNotifier> structure =
        std::make_shared<application::StructureNotifier>();
    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<test::FakeLogicalDeviceRepository> logical =
        std::make_shared<test::FakeLogicalDeviceRepository>();
    std::unique_ptr<SensorSelectionSheetCubit> cubit;
};

} // namespace

class TestSensorSelectionSheetCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void devicesSortByProductDescription()
    {
        Sheet sheet;
        QStringList ids;
        for (const auto &device : sheet.cubit->state().sensors) {
            ids.append(device.id());
        }
        // Natural order: "Lux 9" before "Lux 10". Device 3, a motion detector
        // without light sensor, was offered although a tap on it did nothing.
        QCOMPARE(ids, (QStringList{u"1"_s, u"2"_s}));
    }

    void toggleChoosesTheFirstSensorByNameAndClears()
    {
        Sheet sheet;
        auto &cubit = *sheet.cubit;
        cubit.toggleSelectionByIndex(1);
        // A (diffuse) comes before B (spot) by name.
        QCOMPARE(sheet.chosen(), u"22"_s);
        QVERIFY(cubit.lightSensorTypeOfIndex(1) == LightSensorType::diffuse);
        QCOMPARE(cubit.state().selectedPhysicalSensor()->id(), u"2"_s);
        test::flushEvents();
        QCOMPARE(sheet.structure->selectedIds(), core::OrderedSet<QString>{u"p-2"_s});

        // The other optics of the same device; the highlight stays.
        cubit.updateTypeOfIndex(1, LightSensorType::spot);
        QCOMPARE(sheet.chosen(), u"21"_s);
        QVERIFY(cubit.isSelectedByIndex(1));
        QVERIFY(!cubit.isSelectedByIndex(0));
        QVERIFY(cubit.lightSensorTypeOfIndex(0) == LightSensorType::normal);

        // A tap on the device chooses its first sensor again, a second tap clears.
        cubit.toggleSelectionByIndex(1);
        QCOMPARE(sheet.chosen(), u"22"_s);
        cubit.toggleSelectionByIndex(1);
        QCOMPARE(sheet.chosen(), QString());
        test::flushEvents();
        QVERIFY(sheet.structure->selectedIds().isEmpty());
    }

    void choicesThatDoNothingOrClear()
    {
        Sheet sheet;
        auto &cubit = *sheet.cubit;
        // An index past the list chooses nothing.
        cubit.toggleSelectionByIndex(2);
        QCOMPARE(sheet.chosen(), QString());

        // A sensor in no device position is chosen without highlight.
        cubit.toggleSelectionByIndex(0);
        QCOMPARE(sheet.chosen(), u"11"_s);
        test::flushEvents();
        QVERIFY(sheet.structure->selectedIds().isEmpty());

        // A type the device does not carry clears the choice.
        const auto device = cubit.state().sensors.at(0);
        cubit.setSelectedSensor(*device, LightSensorType::spot);
        QCOMPARE(sheet.chosen(), QString());
        cubit.setSelectedSensor(*cubit.state().sensors.at(1), LightSensorType::spot);
        QCOMPARE(sheet.chosen(), u"21"_s);
        cubit.updateTypeOfIndex(0, LightSensorType::diffuse);
        QCOMPARE(sheet.chosen(), u"21"_s);

        // New devices keep the choice; a device no longer listed holds none.
        cubit.setSensors({sensorDevice(u"1"_s, u"Lux 9"_s, {u"11"_s})});
        QCOMPARE(sheet.chosen(), u"21"_s);
        QVERIFY(!cubit.state().selectedPhysicalSensor());
    }

    void positionsFollowTheBuilding()
    {
        Sheet sheet;
        sheet.buildings->store({test::building(
            u"b"_s,
            {test::floor(u"f"_s, {test::room(u"r"_s, {test::position(
                                                         u"p-9"_s, {2, 2}, {u"11"_s},
                                                         domain::DeviceType::basicSensor)})})})});
        test::flushEvents();
        sheet.cubit->toggleSelectionByIndex(0);
        test::flushEvents();
        QCOMPARE(sheet.structure->selectedIds(), core::OrderedSet<QString>{u"p-9"_s});
    }
};

QTEST_GUILESS_MAIN(TestSensorSelectionSheetCubit)
#include "tst_sensor_selection_sheet_cubit.moc"
