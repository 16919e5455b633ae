// The logical-device repository over the stand-in's lights and two test
// kinds for sensors and pushbuttons, and the logical-device adapter: identify
// sends one request per light or sensor, none for a pushbutton.

#include "device_gateway.h"

#include "infrastructure/devices/rest_light_repository.h"
#include "infrastructure/devices/rest_logical_device_adapter.h"
#include "infrastructure/devices/rest_logical_device_repository.h"
#include "support/domain/device_samples.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;
using domain::AnyLogicalDevice;
using test::runTask;
using Json = nlohmann::ordered_json;
using Devices = core::OrderedSet<AnyLogicalDevice>;

namespace {

/// Sensors or pushbuttons held in memory; writes are recorded and stored.
class MemoryKind final : public LogicalDeviceWriter
{
public:
    explicit MemoryKind(std::vector<AnyLogicalDevice> devices)
        : devices(std::move(devices))
    {}

    // The check runs inside the coroutine, so the error reaches the caller through the task when
    // it is awaited. The result is a copy; the devices held here stay as they are.
    QCoro::Task<Devices> findAll() override
    {
        failIfAsked();
        co_return Devices(devices);
    }
    // The ids are taken by value, so they live as long as the coroutine does. The result follows
    // the order of the held devices, not that of the ids, and an unknown id is left out without an
    // error.
    QCoro::Task<Devices> findByIds(core::OrderedSet<QString> ids) override
    {
        failIfAsked();
        Devices found;
        for (const AnyLogicalDevice &device : devices) {
            if (ids.contains(device.id())) {
                found.insert(device);
            }
        }
        co_return found;
    }
    // Records the id and hands the changed device back. The held devices are not touched, so a
    // later read of this kind still gives the old one.
    QCoro::Task<AnyLogicalDevice> applyChangedAttributes(AnyLogicalDevice stored,
                                                         AnyLogicalDevice changed) override
    {
        Q_UNUSED(stored);
        writes.append(changed.id());
        co_return changed;
    }

    std::vector<AnyLogicalDevice> devices;
    QStringList writes;
    // Set by a test to make both reads throw a technical error; applyChangedAttributes() does not
    // look at it.
    bool failing = false;

private:
    void failIfAsked() const
    {
        if (failing) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
    }
};

// The default technology type stands for an ordinary light. The constructor of LogicalGateway
// passes ClusterDevice for light 15, which is what marks it as virtual.
Json lightJson(const QString &id, const QString &type, const std::optional<QString> &name,
               const QString &technologyType = u"dali"_s)
{
    Json light{{"id", id.toStdString()}, {"type", type.toStdString()}};
    // Without a name the key is left out altogether, not set to an empty string, so the "no name"
    // row covers a field that is absent.
    if (name) {
        light["name"] = name->toStdString();
    }
    light["technologyInfo"] =
        Json{{"type", technologyType.toStdString()},
             {"location", "External"},
             {"url", "rest/mods/dali/interfaces/1/devices/" + id.toStdString()}};
    return light;
}

/// The lights 11 and 12, the virtual light 15; sensors 11 (same id as a
/// light) and 21; pushbutton 31.
struct LogicalGateway : test::DeviceGateway
{
    LogicalGateway()
    {
        setDevices(
            u"rest/devices/lights"_s,
            Json::array({lightJson(u"11"_s, u"dimmablelight"_s, u" Spot 1 "_s),
                         lightJson(u"12"_s, u"onofflight"_s, u"Spot 2"_s),
                         lightJson(u"15"_s, u"wwcwlight"_s, u"Tunable"_s, u"ClusterDevice"_s)}));
        // Setting up the devices must not count as traffic: several tests compare the whole log or
        // expect it to be empty.
        clearLog();
    }

    // Keeps order and repeated ids, so light 11 and sensor 11 both show as "11".
    QStringList ids(const Devices &devices) const
    {
        QStringList result;
        for (const AnyLogicalDevice &device : devices) {
            result.append(device.id());
        }
        return result;
    }
    QStringList stateIds() const { return ids(repository->state()); }

    std::shared_ptr<MemoryKind> sensors = std::make_shared<MemoryKind>(
        std::vector<AnyLogicalDevice>{test::motionSensor(u"11"_s), test::motionSensor(u"21"_s)});
    std::shared_ptr<MemoryKind> switches =
        std::make_shared<MemoryKind>(std::vector<AnyLogicalDevice>{test::pushbutton(u"31"_s)});
    // Members are initialised in the order of their declaration, so this one has to stay below
    // sensors and switches, which it uses; api comes from the base and exists by then. The
    // unique_ptr lets a test release the repository while a read is under way.
    std::unique_ptr<RestLogicalDeviceRepository> repository =
        std::make_unique<RestLogicalDeviceRepository>(std::make_shared<RestLightRepository>(api),
                                                      sensors, switches);
};

QString failureText(const std::function<void()> &call)
{
    try {
        // The more specific type has to be caught first, since std::logic_error is itself a
        // std::exception. Its message is returned for comparison; other exceptions are told apart
        // from success, but not from each other.
        call();
    } catch (const std::logic_error &error) {
        return QString::fromUtf8(error.what());
    } catch (const std::exception &) {
        return u"other"_s;
    }
    return u"none"_s;
}

} // namespace

class TstRestLogicalDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aGatewayLightBecomesALight_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<std::optional<QString>>("name");
        // The enum travels as an int, so a mismatch prints as a number; the test casts it back to
        // look up the features.
        QTest::addColumn<int>("lightType");
        QTest::addColumn<QString>("shownName");
        using domain::LightType;
        QTest::newRow("on/off") << u"onofflight"_s << std::optional(u"A"_s)
                                << int(LightType::onOffLight) << u"A"_s;
        QTest::newRow("dimmable, name trimmed") << u"dimmablelight"_s << std::optional(u"  B "_s)
                                                << int(LightType::dimmableLight) << u"B"_s;
        QTest::newRow("dt8 is tunable white") << u"dt8light"_s << std::optional(u"C"_s)
                                              << int(LightType::tunableWhiteLight) << u"C"_s;
        QTest::newRow("wwcw is tunable white") << u"wwcwlight"_s << std::optional(u"D"_s)
                                               << int(LightType::tunableWhiteLight) << u"D"_s;
        QTest::newRow("emergency") << u"emergencylight"_s << std::optional(u"E"_s)
                                   << int(LightType::emergencyLight) << u"E"_s;
        // The same letters as "onofflight" in another case must give unknownLight, so the type has
        // to be matched exactly. The name is still taken over.
        QTest::newRow("case matters")
            << u"OnOffLight"_s << std::optional(u"F"_s) << int(LightType::unknownLight) << u"F"_s;
        QTest::newRow("no name") << u"dimmablelight"_s << std::optional<QString>()
                                 << int(LightType::dimmableLight) << QString();
    }

    void aGatewayLightBecomesALight()
    {
        QFETCH(QString, type);
        QFETCH(std::optional<QString>, name);
        QFETCH(int, lightType);
        QFETCH(QString, shownName);
        // toLight() is static and works on the parsed JSON alone, so this test needs no gateway.
        const domain::Light light =
            RestLightRepository::toLight(dto::Light::fromJson(lightJson(u"7"_s, type, name)));
        QCOMPARE(light.id(), u"7"_s);
        QCOMPARE(int(light.type()), lightType);
        QCOMPARE(light.name().text(), shownName);
        // The features must be those of the light type itself, whichever gateway type name led to
        // it: dt8light and wwcwlight both have to end up with those of tunable white.
        QVERIFY(light.supportedFeatures() == domain::features(domain::LightType(lightType)));
    }

    void findAllUnitesTheKindsAndReplacesTheState()
    {
        LogicalGateway gateway;
        QVERIFY(gateway.started);
        // This light exists in the state alone, not on the gateway, and must be gone after
        // findAll(). That shows the state is replaced and not merged.
        gateway.repository->add(test::light(u"gone"_s));
        const Devices all = runTask(gateway.repository->findAll());
        // The virtual light 15 belongs to the virtual-light repository.
        const QStringList expected{u"11"_s, u"12"_s, u"11"_s, u"21"_s, u"31"_s};
        // Lights come first, then sensors, then pushbuttons. The id 11 appears twice, because a
        // light and a sensor with the same id are different devices in the set.
        QCOMPARE(gateway.ids(all), expected);
        QCOMPARE(gateway.stateIds(), expected);
        // The sensors and pushbuttons are held in memory, so the one request is the read of the
        // lights.
        QCOMPARE(gateway.log(), QStringList{u"GET rest/devices/lights"_s});
    }

    void findByIdsAsksEachKindForWhatIsLeft_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("kinds");
        // The lights are asked first and find 11, so the sensor with the same id must not appear
        // in the result.
        QTest::newRow("a light id that is also a sensor id")
            << QStringList{u"11"_s} << QStringList{u"11"_s} << QStringList{u"light"_s};
        // Light 15 is left out of findAll() but has to be found when it is asked for by id.
        QTest::newRow("a virtual light by id")
            << QStringList{u"15"_s} << QStringList{u"15"_s} << QStringList{u"light"_s};
        // The ids are given in the reverse order of the kinds; the result still follows the kinds:
        // light, sensor, pushbutton.
        QTest::newRow("one of each kind")
            << QStringList{u"31"_s, u"21"_s, u"12"_s} << QStringList{u"12"_s, u"21"_s, u"31"_s}
            << QStringList{u"light"_s, u"sensor"_s, u"pushbutton"_s};
        QTest::newRow("nothing known") << QStringList{u"99"_s} << QStringList() << QStringList();
    }

    void findByIdsAsksEachKindForWhatIsLeft()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, found);
        QFETCH(QStringList, kinds);
        LogicalGateway gateway;
        QVERIFY(gateway.started);
        gateway.repository->add(test::light(u"kept"_s));
        const Devices result =
            runTask(gateway.repository->findByIds(core::OrderedSet<QString>(ids)));
        QCOMPARE(gateway.ids(result), found);
        QStringList resultKinds;
        for (const AnyLogicalDevice &device : result) {
            // A device that is neither a light nor a sensor counts as a pushbutton here, which
            // holds for the devices of LogicalGateway.
            resultKinds.append(device.is<domain::Light>()         ? u"light"_s
                               : device.is<domain::BasicSensor>() ? u"sensor"_s
                                                                  : u"pushbutton"_s);
        }
        QCOMPARE(resultKinds, kinds);
        // Merged into the state: what was there stays.
        QCOMPARE(gateway.stateIds(), QStringList{u"kept"_s} + found);
    }

    void aFailingKindLeavesTheStateAsItWas()
    {
        LogicalGateway gateway;
        QVERIFY(gateway.started);
        gateway.repository->add(test::light(u"kept"_s));
        gateway.sensors->failing = true;
        QCOMPARE(test::failureOf(gateway.repository->findAll()), u"DomainError.technicalError"_s);
        // Sensor 21 is not among the lights, so the sensors are asked and throw. Light 12 can be
        // found before that, yet it must not reach the state either.
        QCOMPARE(test::failureOf(gateway.repository->findByIds({u"21"_s, u"12"_s})),
                 u"DomainError.technicalError"_s);
        QCOMPARE(gateway.stateIds(), QStringList{u"kept"_s});
    }

    void findByTypeReadsOneKind()
    {
        LogicalGateway gateway;
        QVERIFY(gateway.started);
        const Devices sensors = runTask(gateway.repository->findByType<domain::BasicSensor>());
        QCOMPARE(gateway.ids(sensors), (QStringList{u"11"_s, u"21"_s}));
        // Reading the sensors must not touch the lights; a request here would be the read of the
        // light list.
        QVERIFY(gateway.log().isEmpty());
        const Devices lights = runTask(gateway.repository->findByType<domain::Light>());
        QCOMPARE(gateway.ids(lights), (QStringList{u"11"_s, u"12"_s}));
        // Sensor 11 was read before light 11, and the lookup by id must still give the light.
        QVERIFY(gateway.repository->getById(u"11"_s)->is<domain::Light>());
    }

    void updateWritesThroughItsKind_data()
    {
        QTest::addColumn<AnyLogicalDevice>("device");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("sensorWrites");
        QTest::addColumn<QStringList>("switchWrites");
        // Built with the name and type the gateway reports for light 12, so there is no difference
        // to write and the update succeeds.
        QTest::newRow("unchanged light") << AnyLogicalDevice(domain::Light(
            u"12"_s, domain::Name::withoutValidation(u"Spot 2"_s), domain::LightType::onOffLight))
                                         << u"none"_s << QStringList() << QStringList();
        // The sample light differs from the stored light 12, so a write would be needed. For
        // lights that ends in a logic error, whose text is expected here.
        QTest::newRow("changed light")
            << AnyLogicalDevice(test::light(u"12"_s)) << u"The device type is not supported."_s
            << QStringList() << QStringList();
        QTest::newRow("unchanged sensor") << AnyLogicalDevice(test::motionSensor(u"21"_s))
                                          << u"none"_s << QStringList() << QStringList();
        // The user description is the one difference to the stored sensor 21, and it is enough for
        // one write.
        QTest::newRow("changed sensor")
            << AnyLogicalDevice(test::motionSensor(u"21"_s).copyWithUserDescription(u"door"_s))
            << u"none"_s << QStringList{u"21"_s} << QStringList();
        // Unlike lights and sensors, a pushbutton is passed on to its writer even when nothing
        // differs.
        QTest::newRow("unchanged pushbutton is rewritten")
            << AnyLogicalDevice(test::pushbutton(u"31"_s)) << u"none"_s << QStringList()
            << QStringList{u"31"_s};
        // No kind holds 99, so the update fails before it reaches a writer and both write lists
        // stay empty.
        QTest::newRow("unknown id") << AnyLogicalDevice(test::motionSensor(u"99"_s))
                                    << u"No element"_s << QStringList() << QStringList();
    }

    void updateWritesThroughItsKind()
    {
        QFETCH(AnyLogicalDevice, device);
        QFETCH(QString, failure);
        QFETCH(QStringList, sensorWrites);
        QFETCH(QStringList, switchWrites);
        LogicalGateway gateway;
        QVERIFY(gateway.started);
        QCOMPARE(failureText([&] { runTask(gateway.repository->update(device)); }), failure);
        QCOMPARE(gateway.sensors->writes, sensorWrites);
        QCOMPARE(gateway.switches->writes, switchWrites);
        // After a successful update the state must hold the device as it was passed in. After a
        // failure this is not checked.
        if (failure == u"none"_s) {
            QVERIFY(gateway.repository->getById(device.id()) == device);
        }
        // The sensor and pushbutton writes are recorded in memory, so at most one request, such as
        // a read of the lights, may reach the gateway.
        QVERIFY(gateway.log().size() <= 1);
    }

    void identifyTellsLightsAndSensorsOnly_data()
    {
        QTest::addColumn<std::vector<AnyLogicalDevice>>("devices");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("requests");
        // The first placeholder takes the id, the second the JSON word true or false. The 30 is
        // the time in seconds that the test passes to identify().
        const QString light =
            uR"(PUT rest/devices/lights/%1/identify {"identify":%2,"identifyTime":30})"_s;
        const QString sensor =
            uR"(PUT rest/devices/controls/sensors/%1/identify {"identify":%2,"identifyTime":30})"_s;
        // The pushbutton stands between the other two, so the row also shows that it is skipped
        // without ending the walk.
        QTest::newRow("a light, a pushbutton and a sensor")
            << std::vector<AnyLogicalDevice>{test::light(u"11"_s), test::pushbutton(u"31"_s),
                                             test::motionSensor(u"21"_s)}
            << true << false
            << QStringList{light.arg(u"11"_s, u"true"_s), sensor.arg(u"21"_s, u"true"_s)};
        QTest::newRow("stop") << std::vector<AnyLogicalDevice>{test::light(u"12"_s)} << false
                              << false << QStringList{light.arg(u"12"_s, u"false"_s)};
        QTest::newRow("pushbuttons only")
            << std::vector<AnyLogicalDevice>{test::pushbutton(u"31"_s)} << true << false
            << QStringList();
        QTest::newRow("the first failure stops the walk")
            << std::vector<AnyLogicalDevice>{test::light(u"99"_s), test::light(u"11"_s)} << true
            << true << QStringList{light.arg(u"99"_s, u"true"_s)};
    }

    void identifyTellsLightsAndSensorsOnly()
    {
        QFETCH(std::vector<AnyLogicalDevice>, devices);
        QFETCH(bool, start);
        QFETCH(bool, fails);
        QFETCH(QStringList, requests);
        LogicalGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);
        RestLogicalDeviceAdapter adapter(gateway.api, mappings.modules);
        const QString failure =
            test::failureOf(adapter.identify(devices, start, std::chrono::seconds(30)));
        QCOMPARE(failure != u"none"_s, fails);
        QCOMPARE(gateway.log(), requests);
        if (!fails) {
            // The gateway keeps what it was told.
            for (const QString &request : std::as_const(requests)) {
                // A logged request reads "PUT path body". Split at spaces, section 1 is the path
                // and everything from section 2 on is the body, which must now be stored at that
                // path.
                QCOMPARE(gateway.resource(request.section(u' ', 1, 1)), request.section(u' ', 2));
            }
        }
    }

    void plugAndPlayIsTheBroadcastModule()
    {
        LogicalGateway gateway;
        QVERIFY(gateway.started);
        Mappings mappings(gateway);
        RestLogicalDeviceAdapter adapter(gateway.api, mappings.modules);
        // No broadcast module exists yet. Asking for it and deactivating it must both work without
        // a single request.
        QVERIFY(!runTask(adapter.isPlugAndPlayActive()));
        runTask(adapter.deactivatePlugAndPlay());
        QVERIFY(gateway.log().isEmpty());

        // The pushbutton id "broadcast" is what makes this module count as plug and play.
        runTask(mappings.modules->createSwitchRelatedTaskModule(test::pushbutton(u"broadcast"_s)));
        QVERIFY(runTask(adapter.isPlugAndPlayActive()));
        // Fills the cache of the light list. Without this read, the request expected at the end
        // would happen anyway and would not show that the cache was dropped.
        runTask(gateway.api->getLightList());
        gateway.clearLog();
        runTask(adapter.deactivatePlugAndPlay());
        QCOMPARE(gateway.batchMessages(0), QStringList{u"DELETE rest/devices/taskmodules/1"_s});
        QVERIFY(!runTask(adapter.isPlugAndPlayActive()));
        // The device caches are dropped: the next read asks the gateway.
        gateway.clearLog();
        runTask(gateway.api->getLightList());
        QCOMPARE(gateway.log(), QStringList{u"GET rest/devices/lights"_s});
    }

    void releasedMidRequestIsSafe()
    {
        LogicalGateway gateway;
        QVERIFY(gateway.started);
        auto reading = gateway.repository->findAll();
        // The repository is destroyed while the task from findAll() is still pending. Awaiting the
        // task must then end in ObjectReleasedError and must not touch the freed object.
        gateway.repository.reset();
        QCOMPARE(test::failureOf(std::move(reading)), u"ObjectReleasedError"_s);

        Mappings mappings(gateway);
        auto adapter = std::make_unique<RestLogicalDeviceAdapter>(gateway.api, mappings.modules);
        auto identifying = adapter->identify({test::light(u"11"_s), test::light(u"12"_s)}, true,
                                             std::chrono::seconds(30));
        // At this point the request for light 11 is under way and light 12 has not been sent yet.
        adapter.reset();
        QCOMPARE(test::failureOf(std::move(identifying)), u"ObjectReleasedError"_s);
        // One request is the read of the lights from findAll(), the other the identify of light
        // 11. A third would mean that the walk went on after the adapter was released.
        QCOMPARE(gateway.log().size(), 2);
    }

private:
    struct Mappings
    {
        // Both APIs share the gateway's caller, so their requests land in the same log that the
        // tests read.
        explicit Mappings(test::LightingGateway &gateway)
            : modules(std::make_shared<TaskModuleMapping>(
                std::make_shared<TaskModuleRestApi>(gateway.caller),
                std::make_shared<SensorGroupRestApi>(gateway.caller)))
        {}
        std::shared_ptr<TaskModuleMapping> modules;
    };
};

// The moc output is included last because the class with Q_OBJECT is defined in this .cpp file and
// must be known before it.
QTEST_GUILESS_MAIN(TstRestLogicalDevices)
#include "tst_rest_logical_devices.moc"
