/*
 * Checks the device rules: what may be assigned to a push button, how physical devices get their
 * names, descriptions and order, and when a changed switch may be written. Most tests work on
 * plain values, where a setter returns a changed copy and a forbidden change throws. The write
 * test runs the switch service against a fake repository and a fake adapter, which record what was
 * called and written, so that both the order of calls and the absence of a write can be checked.
 */
#include "domain/devices/basic_switch.h"
#include "domain/devices/basic_switch_service.h"
#include "domain/devices/physical_device.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/domain_error.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_logical_device_adapter.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::domain;

using SwitchEdit = std::function<BasicSwitch(const BasicSwitch &)>;
Q_DECLARE_METATYPE(SwitchEdit)
Q_DECLARE_METATYPE(orbilume::domain::SwitchFunction)

namespace {

// The smallest type that can be assigned to a button: setGroups and setScenes need no more from a
// target than id().
struct Ided
{
    QString value;
    QString id() const { return value; }
};

// Builds a physical device with a single logical device whose id is the device id plus /l. The
// sorting test relies on this, as its lights on/l, em/l and dim/l belong to the devices on, em and
// dim.
PhysicalDevice hardware(const QString &id, DeviceType type, const QString &storedName = QString(),
                        std::optional<QString> manufacturer = std::nullopt,
                        std::optional<QString> productName = std::nullopt)
{
    return PhysicalDevice({.id = id,
                           .storedName = storedName,
                           .type = type,
                           .manufacturer = std::move(manufacturer),
                           .productName = std::move(productName),
                           .logicalDeviceIds = {id + QStringLiteral("/l")}});
}

QStringList idsOf(const core::OrderedSet<AnyPhysicalDevice> &devices)
{
    QStringList result;
    for (const AnyPhysicalDevice &device : devices) {
        result.append(device.id());
    }
    return result;
}

} // namespace

class TestDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchAssignmentsFitTheFunction_data()
    {
        // Each flag tells whether that kind of assignment is allowed for the function. At most one
        // is true per row, and inactive allows none.
        QTest::addColumn<SwitchFunction>("function");
        QTest::addColumn<bool>("groups");
        QTest::addColumn<bool>("scenes");
        QTest::addColumn<bool>("outputScenes");
        QTest::newRow("inactive") << SwitchFunction::inactive << false << false << false;
        QTest::newRow("touch dim") << SwitchFunction::touchDim << true << false << false;
        QTest::newRow("colour touch dim")
            << SwitchFunction::colorTouchDim << true << false << false;
        QTest::newRow("scene") << SwitchFunction::scene << false << true << false;
        QTest::newRow("toggle scene") << SwitchFunction::toggleScene << false << false << true;
    }
    void switchAssignmentsFitTheFunction()
    {
        QFETCH(SwitchFunction, function);
        const BasicSwitch button = test::pushbutton(QStringLiteral("s"), function);
        const std::vector<Ided> targets{{QStringLiteral("a")}, {QStringLiteral("b")}};
        // Turns the outcome into a bool. A domain error means not accepted; an exception of
        // another type passes through and fails the test.
        const auto accepts = [](const std::function<void()> &assign) {
            try {
                assign();
                return true;
            } catch (const DomainErrorException &) {
                return false;
            }
        };
        // Stricter than the opposite of accepts: the call must throw, and with wrongConfiguration.
        // A call that goes through, or another domain error, counts as a failure.
        const auto refused = [](const std::function<void()> &assign) {
            try {
                assign();
            } catch (const DomainErrorException &error) {
                return error.error == DomainError::wrongConfiguration;
            }
            return false;
        };
        QFETCH(bool, groups);
        QFETCH(bool, scenes);
        QFETCH(bool, outputScenes);
        // Picks the expectation from the flag, so one line per kind of assignment covers both the
        // allowed and the forbidden case.
        const auto check = [&](bool allowed, const std::function<void()> &assign) {
            return allowed ? accepts(assign) : refused(assign);
        };
        // The size is compared inside the lambda to show that both targets were taken over. For a
        // forbidden assignment the setter throws first, so the comparison is not reached.
        QVERIFY(check(groups, [&] { QCOMPARE(button.setGroups(targets).groupIds().size(), 2); }));
        QVERIFY(check(scenes, [&] { QCOMPARE(button.setScenes(targets).sceneIds().size(), 2); }));
        QVERIFY(check(outputScenes, [&] {
            button.setOutputScenes({{OutputSceneSetting::firstScene, QStringLiteral("a")}});
        }));
    }

    void switchFunctionChangeClearsAssignments()
    {
        // The output scene is set while the function is toggleScene, the one function that allows
        // it.
        const BasicSwitch toggle =
            test::pushbutton(QStringLiteral("s"), SwitchFunction::toggleScene)
                .setOutputScenes({{OutputSceneSetting::secondScene, QStringLiteral("x")}});
        // The function has to change first, because scenes are refused while the switch is still a
        // toggleScene button.
        const BasicSwitch scene = toggle.setSwitchFunction(SwitchFunction::scene)
                                      .setScenes(std::vector<Ided>{{QStringLiteral("a")}});
        // Setting the function it already has must change nothing; otherwise the scene a would be
        // lost.
        QCOMPARE(scene.setSwitchFunction(SwitchFunction::scene), scene);
        // A real change drops the scene a, which touchDim could not hold. The output scenes are
        // not part of this clearing: x, set two functions earlier, is still there.
        const BasicSwitch dimming = scene.setSwitchFunction(SwitchFunction::touchDim);
        QVERIFY(dimming.sceneIds().isEmpty());
        QVERIFY(dimming.groupIds().isEmpty());
        QCOMPARE(dimming.outputScenes(), toggle.outputScenes());
        // Only the colour function asks something of the lights it controls; scene asks for no
        // feature.
        QVERIFY(toRequiredFeatures(SwitchFunction::colorTouchDim)
                == FeatureSet{DeviceFeature::wwcw});
        QVERIFY(toRequiredFeatures(SwitchFunction::scene).isEmpty());
    }

    void physicalDeviceNamesAndDescriptions_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<std::optional<QString>>("manufacturer");
        QTest::addColumn<std::optional<QString>>("productName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // The name counts only behind the prefix QvName--, so QvName--Lobby gives Lobby. A missing
        // manufacturer leaves no blank in front of the product.
        QTest::newRow("prefixed name, no manufacturer")
            << QStringLiteral("QvName--Lobby") << std::optional<QString>()
            << std::optional<QString>(QStringLiteral("Dual HF")) << QStringLiteral("Lobby")
            << QStringLiteral("Dual HF");
        // Without the prefix the stored name is not shown as a name, and the result is empty
        // although Lobby itself would be a valid name.
        QTest::newRow("name without prefix, no product")
            << QStringLiteral("Lobby") << std::optional<QString>(QStringLiteral("BEG"))
            << std::optional<QString>() << QString() << QStringLiteral("BEG");
        // The prefix is there, but only blanks follow, so the name is empty again. With both parts
        // present the description joins them with one blank: BEG PD4.
        QTest::newRow("prefix with an invalid name")
            << QStringLiteral("QvName--   ") << std::optional<QString>(QStringLiteral("BEG"))
            << std::optional<QString>(QStringLiteral("PD4")) << QString()
            << QStringLiteral("BEG PD4");
    }
    void physicalDeviceNamesAndDescriptions()
    {
        QFETCH(QString, storedName);
        QFETCH(std::optional<QString>, manufacturer);
        QFETCH(std::optional<QString>, productName);
        QFETCH(QString, name);
        QFETCH(QString, description);
        const PhysicalDevice device = hardware(QStringLiteral("d"), DeviceType::basicSensor,
                                               storedName, manufacturer, productName);
        QCOMPARE(device.name().text(), name);
        QCOMPARE(device.productDescription(), description);
    }

    void sensorsOrderByProductDescription()
    {
        const auto sensor = [](const char *id, const char *product) {
            return hardware(QLatin1String(id), DeviceType::basicSensor, QString(),
                            QStringLiteral("Steinel"), QLatin1String(product));
        };
        // The number is compared by value and case is ignored: 345 comes before 3180. Compared
        // character by character without case, 3180 would come first, because 1 sorts before 4.
        QVERIFY(sensor("a", "IS 345").compareTo(sensor("b", "is 3180")) < 0);
        // With equal descriptions the id decides, which gives such sensors a fixed order: b comes
        // after a.
        QVERIFY(sensor("b", "HF").compareTo(sensor("a", "HF")) > 0);
        // Nothing but the id and the type is given here, so the internal switch has to be
        // recognised from those.
        QVERIFY(hardware(QStringLiteral("rest/mods/dali/interfaces/uart__dev_ttyAPP0/button"),
                         DeviceType::basicSwitch)
                    .isInternalSwitch());
    }

    void lightsSortByType()
    {
        const auto luminaire = [](const char *id) {
            return AnyPhysicalDevice(hardware(QLatin1String(id), DeviceType::light));
        };
        // A light made of channels. Its hardware has the logical id cw/l, which is not in the list
        // of lights below, and yet it must stay in the result.
        const VirtualLight tunable(
            QStringLiteral("v"), QString(),
            {{LightChannel::coldWhite, hardware(QStringLiteral("cw"), DeviceType::light)}});
        // A device of two lights takes the kind of the one listed first,
        // whatever the order of its own ids.
        const AnyPhysicalDevice twin(PhysicalDevice(
            {.id = QStringLiteral("twin"),
             .type = DeviceType::light,
             .logicalDeviceIds = {QStringLiteral("twin/on"), QStringLiteral("twin/em")}}));
        // The order of this list matters for twin: its entry twin/em comes before twin/on, so the
        // device counts as an emergency light although its own ids start with twin/on.
        const std::vector<Light> lights{
            test::light(QStringLiteral("on/l"), LightType::onOffLight),
            test::light(QStringLiteral("em/l"), LightType::emergencyLight),
            test::light(QStringLiteral("twin/em"), LightType::emergencyLight),
            test::light(QStringLiteral("dim/l")),
            test::light(QStringLiteral("twin/on"), LightType::onOffLight)};
        const auto sorted =
            sortLightsByType({luminaire("on"), twin, luminaire("missing"), luminaire("em"),
                              AnyPhysicalDevice(tunable), luminaire("dim")},
                             lights);
        // The virtual light leads, then the default type, emergency and on/off lights. The device
        // called missing has no entry among the lights and is dropped. Within the emergency lights
        // em precedes twin, though twin was passed in first, so equal kinds do not simply keep the
        // order of the input.
        QCOMPARE(idsOf(sorted),
                 QStringList({QStringLiteral("v"), QStringLiteral("dim"), QStringLiteral("em"),
                              QStringLiteral("twin"), QStringLiteral("on")}));
    }

    void mappedDevicesAlwaysHaveTheThreeKinds()
    {
        // Even an empty input gives the three keys, in this order. Callers can therefore look up a
        // kind and use the entry without testing whether it exists, as the lines below do.
        const auto mapped = PhysicalDeviceRepository::getMappedDevices({});
        QCOMPARE(mapped.keys().toVector(),
                 std::vector<DeviceType>(
                     {DeviceType::light, DeviceType::basicSensor, DeviceType::basicSwitch}));
        const auto one = PhysicalDeviceRepository::getMappedDevices(
            {AnyPhysicalDevice(hardware(QStringLiteral("s"), DeviceType::basicSwitch))});
        QCOMPARE(one.find(DeviceType::basicSwitch)->size(), 1);
        QVERIFY(one.find(DeviceType::light)->isEmpty());
    }

    void switchWritesWaitForPlugAndPlayOff_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("failDeactivation");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("written");
        const QString ask = QStringLiteral("isPlugAndPlayActive");
        const QString off = QStringLiteral("deactivatePlugAndPlay");
        // Plug and play is always asked for first. It is switched off only when active, and the
        // write depends on that having worked.
        QTest::newRow("inactive") << false << false << QStringList{ask} << true;
        QTest::newRow("active is switched off first")
            << true << false << QStringList{ask, off} << true;
        QTest::newRow("failed switch-off writes nothing")
            << true << true << QStringList{ask, off} << false;
    }
    void switchWritesWaitForPlugAndPlayOff()
    {
        QFETCH(bool, active);
        QFETCH(bool, failDeactivation);
        QFETCH(QStringList, calls);
        QFETCH(bool, written);
        // Shared pointers let the test keep hold of the fakes after handing them to the service,
        // to set them up and to read their records.
        auto repository = std::make_shared<test::FakeLogicalDeviceRepository>();
        auto adapter = std::make_shared<test::FakeLogicalDeviceAdapter>();
        adapter->plugAndPlayActive = active;
        adapter->failDeactivation = failDeactivation;
        const BasicSwitch button = test::pushbutton(QStringLiteral("s"));
        // The unchanged button is stored before the update. This does not count as a write, as the
        // row without any write expects the list to be empty.
        repository->store({button});
        BasicSwitchService service(repository, adapter);
        const BasicSwitch assigned = button.setGroups(std::vector<Ided>{{QStringLiteral("g")}});
        // An exception is accepted only in the row where nothing may be written. In the other rows
        // update() must return the assigned switch.
        try {
            const AnyLogicalDevice stored = test::runTask(service.update(assigned));
            QVERIFY(stored == AnyLogicalDevice(assigned));
        } catch (const DomainErrorException &) {
            QVERIFY(!written);
        }
        // The list is compared with its order, so asking after switching off would fail. The
        // number of writes then shows that a failed switch-off stopped the update before the
        // repository was reached.
        QCOMPARE(adapter->calls, calls);
        QCOMPARE(repository->writes.size(), size_t(written ? 1 : 0));
    }

    void logicalDevicesCompareByValue()
    {
        // The wrapper compares the device inside it, not its address: two lights built apart are
        // equal, while another light type, or a motion sensor with the same id, is not.
        const AnyLogicalDevice a = test::light(QStringLiteral("l"));
        QVERIFY(a == AnyLogicalDevice(test::light(QStringLiteral("l"))));
        QVERIFY(!(a == AnyLogicalDevice(test::light(QStringLiteral("l"), LightType::onOffLight))));
        QVERIFY(!(a == AnyLogicalDevice(test::motionSensor(QStringLiteral("l")))));
        const MotionSensor described =
            test::motionSensor(QStringLiteral("m")).copyWithUserDescription(QStringLiteral("desk"));
        QCOMPARE(described.userDescription(), std::optional<QString>(QStringLiteral("desk")));
        QVERIFY(described.supportedFeatures() == FeatureSet{DeviceFeature::motionSensing});
        // A light created for loading has no features yet, so code that filters by feature will
        // not match it.
        QVERIFY(Light::createForLoading(QStringLiteral(" x ")).supportedFeatures().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDevices)
#include "tst_devices.moc"
