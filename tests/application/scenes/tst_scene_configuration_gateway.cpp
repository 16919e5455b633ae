// Saving a group's scene configuration through the page and tab holders,
// the real scene-configuration service and the gateway repositories against
// the lighting stand-in: the writes that reach the gateway.

#include "application/scenes/bus_update_announcer.h"
#include "application/scenes/scene_brightness_cubit.h"
#include "application/scenes/scene_color_temperature_cubit.h"
#include "application/scenes/scene_configuration_cubit.h"
#include "application/scenes/scene_presence_detection_cubit.h"
#include "infrastructure/groups/rest_group_adapter.h"
#include "infrastructure/groups/rest_group_repository.h"
#include "infrastructure/light_management/light_management_gateway.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using test::runTask;

namespace {

// Satisfies the group repository without any pushbutton: the set of broadcast switches is empty,
// and a request for a switch's task module completes at once without doing anything.
class NoPushbuttons final : public infrastructure::GroupPushbuttons
{
public:
    QCoro::Task<core::OrderedSet<domain::BasicSwitch>> getBroadcastSwitches() override
    {
        co_return core::OrderedSet<domain::BasicSwitch>{};
    }
    QCoro::Task<> ensureOwnTaskModuleExists(domain::BasicSwitch) override { co_return; }
};

/// The lighting stand-in with groups 101 "Hall" and 102 "Office" in scene
/// 201, and the session's scene-configuration service over it.
struct SceneGateway : test::LightManagementGateway
{
    SceneGateway()
    {
        set(u"rest/devices/lights/groups/101"_s,
            R"({"id":"101","url":"rest/devices/lights/groups/101","name":"Hall",
            "type":"dimmablegroup","deviceCount":1,"sceneCount":0,"scenes":[],"tags":[],
            "devices":[{"id":"11","type":"dimmablelight","name":"Spot"}]})");
        set(u"rest/devices/lights/groups/102"_s,
            R"({"id":"102","url":"rest/devices/lights/groups/102","name":"Office",
            "type":"colorgroup","deviceCount":1,"sceneCount":0,"scenes":[],"tags":[],
            "devices":[{"id":"13","type":"colorlight","name":"Desk"}]})");
        // The ids match the "devices" entries of the two groups above, 11 in the Hall and 13 in
        // the Office, so the repository can join both sides.
        logical->store(
            {test::light(u"11"_s), test::light(u"13"_s, domain::LightType::tunableWhiteLight)});
        // The groups start with an empty "scenes" list; these two calls make them members of scene
        // 201 before a test reads them.
        runTask(groups->addScene(u"101"_s, u"201"_s));
        runTask(groups->addScene(u"102"_s, u"201"_s));
        // The calls above send requests themselves, and a test should start with an empty log.
        clearLog();
    }

    // Takes the first result without a check, so scene 201 has to exist.
    domain::LightScene scene() { return runTask(scenes->findByIds({u"201"_s})).first(); }
    domain::Group group(const QString &id)
    {
        // The id must be one of the groups set up in the constructor, as first() needs a non-empty
        // result.
        return runTask(groupRepository->findByIds({id})).first();
    }

    // Members are initialised in the order they are declared, and each of the later ones uses
    // earlier ones: the repository needs logical, and the service needs the repository and the
    // bus. The constructor body runs after all of them, which is why it can already fill logical.
    core::EventBus bus;
    std::shared_ptr<test::FakeLogicalDeviceRepository> logical =
        std::make_shared<test::FakeLogicalDeviceRepository>();
    std::shared_ptr<infrastructure::RestGroupRepository> groupRepository =
        std::make_shared<infrastructure::RestGroupRepository>(
            infrastructure::RestGroupRepository::Collaborators{
                groups, taskModules, aggregatedGroups, logical,
                std::make_shared<test::FakePhysicalDeviceRepository>(),
                std::make_shared<NoPushbuttons>(), taskModuleMapping, scenes});
    std::shared_ptr<domain::SceneConfigurationService> service =
        std::make_shared<domain::SceneConfigurationService>(
            std::make_shared<infrastructure::RestGroupAdapter>(sensorGroups, aggregatedGroups,
                                                               groupRepository),
            groupRepository, scenes, std::make_shared<BusUpdateAnnouncer>(bus));
};

using Edit = std::function<void(SceneGateway &, const domain::LightScene &, const domain::Group &)>;

} // namespace

// The data column stores an Edit in a QVariant, which needs the type declared to Qt. The macro
// specialises a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class TestSceneConfigurationGateway : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savesTheEditedGroup_data()
    {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("writes");

        // Two edits end in a single request that carries both the switch state and level 200.
        // Nothing is sent for the colour, which was not edited.
        QTest::newRow("a fixed level, switched on")
            << u"101"_s << Edit([](SceneGateway &gateway, const auto &scene, const auto &group) {
                   // The tab is destroyed when the edit returns, before the page saves. The
                   // expected write therefore shows that the change is held by the service and not
                   // by the tab.
                   SceneBrightnessCubit tab(gateway.service, gateway.bus, scene, group);
                   tab.updateIsOn(true);
                   tab.updateBrightness(domain::Brightness(200));
               })
            << QStringList{
                   uR"(PUT rest/devices/lights/groups/101 {"scene":{"id":"201","sceneMemory":{"onoff":{"on":true},"levelcontrol":{"level":200}}}})"_s};
        // Only the temperature is edited, yet the request holds the whole colour part, with hue
        // and saturation at 0.
        QTest::newRow("a colour temperature")
            << u"102"_s << Edit([](SceneGateway &gateway, const auto &scene, const auto &group) {
                   SceneColorTemperatureCubit tab(gateway.service, gateway.bus, scene, group);
                   tab.updateColorTemperatureValue(3000);
               })
            << QStringList{
                   uR"(PUT rest/devices/lights/groups/102 {"scene":{"id":"201","sceneMemory":{"colorcontrol":{"saturation":0,"hue":0,"colorTemperature":3000,"lastColorSetBy":""}}}})"_s};
    }

    void savesTheEditedGroup()
    {
        QFETCH(QString, groupId);
        QFETCH(Edit, edit);
        // Whole request lines are compared, so a second write to a group or a change in the JSON
        // text fails the row.
        QFETCH(QStringList, writes);

        SceneGateway gateway;
        QVERIFY(gateway.started);
        const domain::LightScene scene = gateway.scene();
        const domain::Group group = gateway.group(groupId);
        // The page and the tab that the edit creates know nothing of each other; they share the
        // service and the bus.
        SceneConfigurationCubit page(gateway.service, gateway.bus, scene, group);
        edit(gateway, scene, group);
        // Drops the requests made while reading the scene and the group, so that only those of the
        // save remain.
        gateway.clearLog();

        runTask(page.saveSceneConfiguration());

        // The group's scene memory; the modules' own writes are the
        // repository's, tested with it.
        QCOMPARE(gateway.writes().filter(u"PUT rest/devices/lights/groups/"_s), writes);
    }
};

QTEST_GUILESS_MAIN(TestSceneConfigurationGateway)
#include "tst_scene_configuration_gateway.moc"
