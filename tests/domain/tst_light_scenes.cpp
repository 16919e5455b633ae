/*
 * Covers how a LightScene keeps a list of light functions for each group: merging a scenario,
 * adding and removing groups, filtering, changing automatic brightness, sorting, and creation
 * through LightSceneCreateService. The helpers build groups from chosen devices and scenes whose
 * functions belong to one fixed group id, which keeps input and expectation short. Scene
 * operations return a changed copy, and some tests also check that the original list is unchanged.
 * Expected functions are newly built objects, so lists are compared by content through
 * sameFunctions.
 */
#include "domain/domain_error.h"
#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"
#include "domain/scenes/light_scene_create_service.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/run_task.h"

#include <QTest>

#include <algorithm>

using namespace orbilume;
using namespace orbilume::domain;

Q_DECLARE_METATYPE(orbilume::domain::LightFunctions)
Q_DECLARE_METATYPE(orbilume::domain::FeatureSet)

namespace {

const QString kGroupId = QStringLiteral("g");

// The devices go in first because they decide which values of the parameter the group can take.
Group groupWith(const std::vector<AnyLogicalDevice> &devices, const LightParameter &parameter = {})
{
    return Group(Group::Fields{.id = kGroupId, .name = GroupName::withoutValidation(kGroupId)})
        .addDevices({}, devices)
        .setLightParameter(parameter);
}

Group dimmableGroup()
{
    return groupWith({test::light(QStringLiteral("l"))});
}

/// A dimmable group with a light sensor and a motion sensor: every function
/// but colour temperature applies.
Group sensingGroup()
{
    return groupWith(
        {test::light(QStringLiteral("l")), test::motionSensor(QStringLiteral("m")),
         LightSensor(QStringLiteral("ls"), Name(), Brightness(100), LightSensorType::normal)});
}

LightFunctionPtr onOff(bool on)
{
    return std::make_shared<OnOffFunction>(on);
}
LightFunctionPtr fixed(int level)
{
    return std::make_shared<FixedBrightness>(Brightness(level));
}
LightFunctionPtr automatic(int nominal = 300, int currentSensor = 0)
{
    AutomaticBrightness::Args args;
    args.nominalValue = nominal;
    args.currentSensorValue = currentSensor;
    // The target is one more than the sensor reading, for example 41 for 40, so the two fields
    // never hold the same number.
    args.currentTargetValue = currentSensor + 1;
    return std::make_shared<AutomaticBrightness>(args);
}
LightFunctionPtr colour(int kelvin)
{
    return std::make_shared<FixedColorTemperature>(kelvin, 0, 0);
}
// These values spell out what a scene has to fill in by itself when it covers a group with a
// motion sensor, so a change to those defaults has to be repeated here.
LightFunctionPtr presence()
{
    return std::make_shared<PresenceDetection>(
        false, 0, AutomaticMode::full,
        BaseLight{OnState{false}, Brightness(85), OnState{false}, FollowUpTime(10)});
}

// The functions are filed under kGroupId, so they are found only through a group or lookup with
// that id.
LightScene sceneWith(const LightFunctions &functions)
{
    return LightScene(QStringLiteral("icon"), QStringLiteral("s"),
                      Name::withoutValidation(QStringLiteral("S")), {{kGroupId, functions}});
}

bool sameList(const LightFunctions &actual, const LightFunctions &expected)
{
    return sameFunctions(actual, expected);
}

} // namespace

class TestLightScenes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scenarioReplacement_data()
    {
        QTest::addColumn<LightFunctions>("present");
        QTest::addColumn<LightFunctions>("added");
        QTest::addColumn<LightFunctions>("expected");
        // This row and the next show that fixed and automatic brightness exclude each other,
        // whichever of them is added last.
        QTest::newRow("fixed brightness replaces automatic brightness")
            << LightFunctions{automatic()} << LightFunctions{fixed(200)}
            << LightFunctions{fixed(200)};
        QTest::newRow("automatic brightness replaces fixed brightness")
            << LightFunctions{onOff(true), fixed(200)} << LightFunctions{automatic()}
            << LightFunctions{onOff(true), automatic()};
        QTest::newRow("on/off and presence detection stand side by side")
            << LightFunctions{onOff(true)} << LightFunctions{presence()}
            << LightFunctions{onOff(true), presence()};
        // The old on/off entry is taken out and the new one stands at the end of the expected
        // list, while presence detection is kept.
        QTest::newRow("on/off replaces its own kind only")
            << LightFunctions{onOff(true), presence()} << LightFunctions{onOff(false)}
            << LightFunctions{presence(), onOff(false)};
        // The sensing group has no light with wwcw, so the added function cannot apply, and the
        // brightness already present stays as it was.
        QTest::newRow("colour temperature without wwcw is dropped")
            << LightFunctions{fixed(120)} << LightFunctions{colour(4000)}
            << LightFunctions{fixed(120)};
        // Functions added together replace each other by the same rule, so of 90 and 100 the later
        // one remains.
        QTest::newRow("uncovered group starts empty")
            << LightFunctions{} << LightFunctions{fixed(90), fixed(100)}
            << LightFunctions{fixed(100)};
    }
    void scenarioReplacement()
    {
        QFETCH(LightFunctions, present);
        QFETCH(LightFunctions, added);
        QFETCH(LightFunctions, expected);
        // An empty list stands for a scene that does not cover the group at all. sceneWith would
        // instead create one that covers it with no functions.
        const LightScene scene =
            present.empty() ? LightScene::createNew(QStringLiteral("i"), QStringLiteral("S"))
                            : sceneWith(present);
        const LightScene updated = scene.addOrUpdateScenario(sensingGroup(), added);
        QVERIFY(sameList(updated.functions(kGroupId), expected));
        // The scene that was called on must keep its list. In the uncovered case this also
        // requires an empty result for a group the scene does not know.
        QVERIFY(sameList(scene.functions(kGroupId), present));
    }

    void addingGroupsBuildsTheirScenario()
    {
        const LightParameter onAndLevel{OnState{true}, Brightness(180), std::nullopt};
        const LightScene scene =
            sceneWith({fixed(90)})
                .addGroups({groupWith({test::light(QStringLiteral("l"))}, onAndLevel)});
        // Adding a group that is already covered rebuilds its scenario from the group's present
        // state: the old level of 90 gives way to on and 180.
        QVERIFY(sameList(scene.functions(kGroupId), {onOff(true), fixed(180)}));

        const Group sensing =
            groupWith({test::light(QStringLiteral("l")), test::motionSensor(QStringLiteral("m"))},
                      onAndLevel);
        // The motion sensor brings in presence detection next to the functions taken from the
        // light values.
        QVERIFY(sameList(LightScene::createNew(QStringLiteral("i"), QStringLiteral("S"))
                             .addGroups({sensing})
                             .functions(kGroupId),
                         {onOff(true), fixed(180), presence()}));

        const LightScene bare = LightScene::createNew(QStringLiteral("i"), QStringLiteral("S"))
                                    .addGroups({groupWith({})});
        // A group without devices yields no functions but still counts as covered, so membership
        // cannot be judged by an empty function list.
        QVERIFY(bare.groupIds().contains(kGroupId));
        QVERIFY(bare.functions(kGroupId).empty());
        // Removal goes by id: this is another group object with other devices, but it shares
        // kGroupId.
        QCOMPARE(bare.removeGroups({dimmableGroup()}).groupIds().size(), 0);
        // Taking out a group that the scene does not cover must leave the scene equal to what it
        // was.
        const LightScene other = sceneWith({});
        QCOMPARE(other.removeGroups({Group::createNewWithoutValidation(QStringLiteral("x"))}),
                 other);
    }

    void functionFilterAndNominalValues()
    {
        const LightScene scene = sceneWith({onOff(true), automatic(300, 40)});
        QCOMPARE(scene.functions(kGroupId).size(), size_t(2));
        // The filter names a type that the scene does not contain, so neither of its two functions
        // may come through.
        QVERIFY(
            scene.functions(kGroupId, core::OrderedSet<LightFunctionType>{LightFunctionType::color})
                .empty());
        // Only the nominal value moves, from 300 to 500; the sensor reading of 40 and the on/off
        // function are carried over.
        const LightScene renominated = scene.updateNominalValueForAutomaticBrightness(500);
        QVERIFY(sameList(renominated.functions(kGroupId), {onOff(true), automatic(500, 40)}));
        QVERIFY(sameList(scene.removeAutomaticBrightness(dimmableGroup()).functions(kGroupId),
                         {onOff(true)}));
        QVERIFY(sameList(scene.functions(kGroupId), {onOff(true), automatic(300, 40)}));
    }

    // By name alone the order would be A, B, Z. Z is expected first because it is a scene group,
    // and the names decide only between the two light scenes.
    void sceneGroupsSortFirst()
    {
        const auto scene = [](const char *name) {
            return LightScene(QStringLiteral("i"), QLatin1String(name),
                              Name::withoutValidation(QLatin1String(name)), {});
        };
        std::vector<LightScene> scenes{
            scene("B"), scene("A"),
            SceneGroup::createNew(QStringLiteral("i"), Name::withoutValidation(QStringLiteral("Z")),
                                  {QStringLiteral("A")})};
        // std::sort needs a strict less-than, so the three-way result is tested with < 0. With <=
        // 0, two equal scenes would each claim to come before the other.
        std::sort(scenes.begin(), scenes.end(), [](const LightScene &a, const LightScene &b) {
            return SceneGroup::sortSceneGroupsBeforeLightScenes(a, b) < 0;
        });
        QCOMPARE(scenes[0].name().text(), QStringLiteral("Z"));
        QCOMPARE(scenes[0].id(), QString());
        QCOMPARE(scenes[1].name().text(), QStringLiteral("A"));
        QCOMPARE(scenes[2].name().text(), QStringLiteral("B"));
    }

    void createSceneWritesTheTemplate()
    {
        auto repository = std::make_shared<test::FakeLightSceneRepository>();
        LightSceneCreateService service(repository);
        QVERIFY_THROWS_EXCEPTION(DomainErrorException, test::runTask(service.createScene(
                                                           QStringLiteral("i"), QString())));
        // The empty name has to be refused before the repository is asked to create a scene.
        QVERIFY(repository->created.empty());

        const LightScene plain =
            test::runTask(service.createScene(QStringLiteral("i"), QStringLiteral("Plain")));
        QCOMPARE(plain.id(), QStringLiteral("scene1"));
        // Without a template, creating the scene is enough and no separate write may follow.
        QVERIFY(repository->writes.empty());

        const LightScene templ = sceneWith({fixed(200)});
        // With a template there are two steps: the repository creates the scene and gives it an
        // id, then one write stores the template's functions under it.
        const LightScene copied =
            test::runTask(service.createScene(QStringLiteral("i"), QStringLiteral("Copy"), templ));
        QCOMPARE(copied.id(), QStringLiteral("scene2"));
        QVERIFY(sameList(copied.functions(kGroupId), {fixed(200)}));
        QCOMPARE(repository->writes.size(), size_t(1));

        repository->failWrites = true;
        QVERIFY_THROWS_EXCEPTION(
            DomainErrorException,
            test::runTask(service.createScene(QStringLiteral("i"), QStringLiteral("Lost"), templ)));
        // The failed write comes after the creation and does not undo it, so Plain, Copy and Lost
        // make three scenes, although the caller got an exception for the last.
        QCOMPARE(repository->scenes.size(), size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestLightScenes)
#include "tst_light_scenes.moc"
