/*
 * Tests the service that saves the scene settings of a group and transfers them to other groups,
 * with fakes for the adapter, the repositories and the announcer. A tab hands the service a
 * pending record and a set of changes; saving applies the record to the scene, and transferring
 * applies the changes. Both write the scene and then announce the scene and the group. The fakes
 * record reads, writes and announcements, which is how the tests see the order and number of
 * steps. A table covers how changes merge with the functions of source and target.
 */
#include "domain/scene_configuration/scene_configuration_service.h"
#include "support/domain/fake_group_adapter.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/domain/fake_update_announcer.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <algorithm>

using namespace orbilume;
using namespace orbilume::domain;

// Needed for the columns of the transfer table, which hold function lists and whole sets of
// changes.
Q_DECLARE_METATYPE(orbilume::domain::LightFunctions)
Q_DECLARE_METATYPE(orbilume::domain::TransferSceneConfiguration)

namespace {

const QString kSource = QStringLiteral("g/source");
const QString kTarget = QStringLiteral("g/target");

// The group has the features for switching, dimming, white tones, motion and light sensing, so the
// cases below aren't limited by what it supports. Its id serves as its name too.
Group group(const QString &id)
{
    return Group(Group::Fields{
        .id = id,
        .name = GroupName::withoutValidation(id),
        .supportedFeatures =
            FeatureSet{DeviceFeature::onoff, DeviceFeature::dimmable, DeviceFeature::wwcw,
                       DeviceFeature::motionSensing, DeviceFeature::lightSensing},
    });
}

LightFunctionPtr onOff(bool on)
{
    return std::make_shared<OnOffFunction>(on);
}
LightFunctionPtr fixed(int level)
{
    return std::make_shared<FixedBrightness>(Brightness(level));
}
// Sets a correction only if a factor is given, and then with its flag false. The transfer rows use
// that to tell a target's own correction, {false, 20}, from the {true, 50} expected elsewhere.
LightFunctionPtr regulation(int nominal, std::optional<int> correctionFactor = std::nullopt)
{
    AutomaticBrightness::Args args;
    args.nominalValue = nominal;
    if (correctionFactor) {
        args.dynamicValueCorrection = DynamicValueCorrection{false, correctionFactor};
    }
    return std::make_shared<AutomaticBrightness>(args);
}
LightFunctionPtr regulationWith(AutomaticBrightness::Args args)
{
    return std::make_shared<AutomaticBrightness>(args);
}
LightFunctionPtr colour(int kelvin, int hue = 0)
{
    return std::make_shared<FixedColorTemperature>(kelvin, hue, 0);
}
LightFunctionPtr curve()
{
    return std::make_shared<AutomaticColorTemperature>();
}
// timeDurationMode ends up as the second OnState of the base light, while the first is fixed to
// true. Two of the flags are easily swapped in a call: active comes first, the mode third.
LightFunctionPtr presence(bool active, int followUp, bool timeDurationMode, int shutOffDelay = 5)
{
    return std::make_shared<PresenceDetection>(active, shutOffDelay, AutomaticMode::full,
                                               BaseLight{OnState{true}, Brightness(195),
                                                         OnState{timeDurationMode},
                                                         FollowUpTime(followUp)});
}

// The scene id is "s", which is why the expected announcements read "scenes s". Both groups get an
// entry even if their list is empty.
LightScene scene(const LightFunctions &source, const LightFunctions &target)
{
    return LightScene(QStringLiteral("icon"), QStringLiteral("s"),
                      Name::withoutValidation(QStringLiteral("S")),
                      {{kSource, source}, {kTarget, target}});
}

// Puts lists into order by type so that a comparison doesn't depend on where the service inserts a
// function. It takes a copy and leaves the stored scene alone.
LightFunctions sorted(LightFunctions functions)
{
    std::stable_sort(functions.begin(), functions.end(), LightFunctionTypeLess());
    return functions;
}

// Lists types without values, so when a row fails over a value such as 2700 against 4000 the two
// halves of the message look alike.
QString describe(const LightFunctions &functions)
{
    QStringList names;
    for (const LightFunctionPtr &function : functions) {
        names.append(toString(function->type()));
    }
    return names.join(QStringLiteral(", "));
}

// Holds one service and the fakes it works on, with both groups and a single scene stored. The
// fakes stay reachable so that a test can make them fail or look at what they recorded.
struct Fixture
{
    std::shared_ptr<test::FakeGroupAdapter> adapter = std::make_shared<test::FakeGroupAdapter>();
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    std::shared_ptr<test::FakeLightSceneRepository> scenes =
        std::make_shared<test::FakeLightSceneRepository>();
    std::shared_ptr<test::FakeUpdateAnnouncer> announcer =
        std::make_shared<test::FakeUpdateAnnouncer>();
    // Declared after the fakes because members are initialised in this order and the service takes
    // all four.
    SceneConfigurationService service{adapter, groups, scenes, announcer};

    explicit Fixture(const LightScene &stored)
    {
        groups->store({group(kSource), group(kTarget)});
        scenes->scenes = {stored};
    }
    // Reads the scene from the repository and not the one passed to the service, so it shows what
    // was really written. It relies on the fixture holding one scene.
    LightFunctions storedFunctions(const QString &groupId) const
    {
        return scenes->scenes.front().functions(groupId);
    }
};

const SceneColorTemperatureConfiguration kColour{.hasColorTemperature = true,
                                                 .colorTemperatureValue = 4500};

} // namespace

class TestSceneConfiguration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void records()
    {
        const SceneColorTemperatureConfiguration start{.colorTemperatureValue = 4000};
        QCOMPARE(start, (SceneColorTemperatureConfiguration{.colorTemperatureValue = 4000}));
        QVERIFY(!(start == kColour));
        QCOMPARE(qHash(kColour), qHash(SceneColorTemperatureConfiguration(kColour)));
        // Values that aren't set are printed as null, so a set of changes shows which fields would
        // be touched.
        QCOMPARE(TransferColorTempConfiguration{.colorTemperatureValue = 4500}.toString(),
                 QStringLiteral("TransferColorTempConfiguration(colorTemperatureValue: 4500, "
                                "hue: null, saturation: null, useHclCurve: null)"));
        QVERIFY(SceneBrightnessConfiguration{}.toString().startsWith(
            QStringLiteral("SceneBrightnessConfiguration(isDimmable: false, ")));
        QCOMPARE(TransferSceneConfiguration{}, TransferSceneConfiguration{});
    }

    // state tells whether a tab has something unsaved. A record makes it true, nullopt withdraws
    // that record, and init clears what is pending along with the changes.
    void pendingState()
    {
        Fixture f(scene({}, {}));
        QCOMPARE(f.service.state(), false);
        f.service.updateColorTemperatureConfiguration(kColour, TransferColorTempConfiguration{});
        QCOMPARE(f.service.state(), true);
        // The tab is back at its start: nothing pending, empty changes.
        f.service.updateColorTemperatureConfiguration(std::nullopt,
                                                      TransferColorTempConfiguration{});
        QCOMPARE(f.service.state(), false);
        // This time a brightness record is pending when init is called, so the false below is the
        // work of init and not of a withdrawn record.
        f.service.updateBrightnessConfiguration(SceneBrightnessConfiguration{}, std::nullopt);
        f.service.init();
        QCOMPARE(f.service.state(), false);
        QCOMPARE(f.service.transferSceneConfiguration().transferColorTempConfiguration,
                 TransferColorTempConfiguration{});
    }

    void saveOnlyTheColourTab()
    {
        Fixture f(scene({onOff(true), fixed(200), colour(4000)}, {}));
        const TransferColorTempConfiguration changes{.colorTemperatureValue = 4500};
        f.service.updateColorTemperatureConfiguration(kColour, changes);

        const SceneConfigurationResult result =
            test::runTask(f.service.updateConfiguration(group(kSource), f.scenes->scenes.front()));

        // The colour goes from 4000 to 4500. The switch and the fixed level of 200 must survive,
        // since their tabs handed in nothing.
        QVERIFY(sameFunctions(sorted(f.storedFunctions(kSource)),
                              sorted({onOff(true), fixed(200), colour(4500)})));
        // The save writes the scene once.
        QCOMPARE(f.scenes->writes.size(), std::size_t(1));
        QCOMPARE(result.group.id(), kSource);
        QCOMPARE(result.transfer.transferColorTempConfiguration, changes);
        // Saving clears the pending record but keeps the changes, as the next line shows, so they
        // can still be transferred to other groups.
        QCOMPARE(f.service.state(), false);
        QCOMPARE(f.service.transferSceneConfiguration().transferColorTempConfiguration, changes);
        // One read, for the refresh of the saved group. The colour tab alone gives no reason to
        // ask for a target value.
        QCOMPARE(f.adapter->lightSensorReads, QStringList{kSource});
        // The order is part of the check: the scene is announced before the group.
        QCOMPARE(f.announcer->announcements,
                 (QStringList{QStringLiteral("scenes s"), QStringLiteral("groups ") + kSource}));
    }

    void automaticBrightnessWithoutTarget()
    {
        Fixture f(scene({fixed(200)}, {}));
        // Turns automatic brightness on without giving a target, so the service has to find one
        // itself while saving.
        f.service.updateBrightnessConfiguration(
            SceneBrightnessConfiguration{.enableAutomaticBrightness = true, .isOn = true},
            std::nullopt);

        test::runTask(f.service.updateConfiguration(group(kSource), f.scenes->scenes.front()));

        const LightFunctions stored = f.storedFunctions(kSource);
        const auto regulationOf = std::find_if(stored.begin(), stored.end(), [](const auto &fn) {
            return fn->type() == LightFunctionType::automaticLightControl;
        });
        // This guards the cast below: it is valid just because an element was found and its type
        // was matched by the search.
        QVERIFY(regulationOf != stored.end());
        QCOMPARE(static_cast<const AutomaticBrightness &>(**regulationOf).baseTargetValue(),
                 BaseTargetValue(1000));
        // Asked once for the target, once for the refresh after writing.
        QCOMPARE(f.adapter->lightSensorReads.size(), 2);
    }

    // A failed write surfaces as technicalError. The record stays pending so the user can try
    // again, and nothing is announced because nothing was stored.
    void failedSaveKeepsPendingRecords()
    {
        Fixture f(scene({colour(4000)}, {}));
        f.service.updateColorTemperatureConfiguration(kColour, std::nullopt);
        f.scenes->failWrites = true;
        QCOMPARE(test::failureOf(
                     f.service.updateConfiguration(group(kSource), f.scenes->scenes.front())),
                 toString(DomainError::technicalError));
        QCOMPARE(f.service.state(), true);
        QVERIFY(f.announcer->announcements.isEmpty());
    }

    // Releases the service in the middle of a save. The adapter holds back its light sensor
    // reading, so the save is suspended there until the test lets it go on.
    void releasedWhileSaving()
    {
        auto adapter = std::make_shared<test::FakeGroupAdapter>();
        // Must be set before the save starts, or the reading would come at once and there would be
        // no gap in which to release the service.
        adapter->holdLightSensorReads = true;
        auto scenes = std::make_shared<test::FakeLightSceneRepository>();
        scenes->scenes = {scene({}, {})};
        auto service = std::make_unique<SceneConfigurationService>(
            adapter, std::make_shared<test::FakeGroupRepository>(), scenes,
            std::make_shared<test::FakeUpdateAnnouncer>());
        // A brightness record is used so that there is something pending to save.
        service->updateBrightnessConfiguration(SceneBrightnessConfiguration{}, std::nullopt);
        auto saving = service->updateConfiguration(group(kSource), scenes->scenes.front());

        // The service goes first and the reading is released after it, so the save continues
        // without its service and has to end in ObjectReleasedError.
        service.reset();
        adapter->lightSensorRelease.complete();

        QCOMPARE(test::failureOf(std::move(saving)), QStringLiteral("ObjectReleasedError"));
        // The save must not reach the repository once its service is gone.
        QVERIFY(scenes->writes.empty());
    }

    // Each row gives the functions of source and target, the changes, and what the target should
    // hold afterwards. Fields left unset in the changes must not disturb the target, and some
    // values are taken from the source or from defaults if the target lacks them.
    void transfer_data()
    {
        QTest::addColumn<LightFunctions>("source");
        QTest::addColumn<LightFunctions>("target");
        QTest::addColumn<TransferSceneConfiguration>("changes");
        QTest::addColumn<LightFunctions>("expected");

        // The follow-up time goes from 10 to 30 minutes; the active flag, the delay and the base
        // light stay the target's own.
        QTest::newRow("follow-up time only")
            << LightFunctions{} << LightFunctions{presence(true, 10, false)}
            << TransferSceneConfiguration{.transferPresenceDetectionConfiguration =
                                              TransferPresenceDetectionConfiguration{
                                                  .baseLightFollowUpTimeMinutes = 30}}
            << LightFunctions{presence(true, 30, false)};

        const TransferSceneConfiguration regulationOff{
            .transferBrightnessConfiguration =
                TransferBrightnessConfiguration{.enableAutomaticBrightness = false}};
        // Turning regulation off leaves the target without a level, so it gets the source's 200 in
        // place of the regulation.
        QTest::newRow("regulation off: the source's fixed level")
            << LightFunctions{fixed(200), onOff(true)}
            << LightFunctions{regulation(300), onOff(true)} << regulationOff
            << LightFunctions{onOff(true), fixed(200)};
        // The source has no fixed level to offer, so the regulation is just removed and the target
        // keeps its colour alone.
        QTest::newRow("regulation off, source without fixed level")
            << LightFunctions{onOff(true)} << LightFunctions{regulation(300), colour(3000)}
            << regulationOff << LightFunctions{colour(3000)};

        // The target has a fixed level and no regulation, so one is taken from the source. The
        // nominal value 500 from the changes wins over the source's 300, the correction is {true,
        // 50}, and the fixed level 120 goes. The target's own switch stays off although the
        // source's is on.
        AutomaticBrightness::Args carried;
        carried.nominalValue = 500;
        carried.dynamicValueCorrection = DynamicValueCorrection{true, 50};
        QTest::newRow("regulation taken from the source")
            << LightFunctions{regulation(300), onOff(true)}
            << LightFunctions{onOff(false), fixed(120)}
            << TransferSceneConfiguration{.transferBrightnessConfiguration =
                                              TransferBrightnessConfiguration{
                                                  .automaticBrightnessNominalValue = 500}}
            << LightFunctions{onOff(false), regulationWith(carried)};

        // The target already has a regulation, so the change sets its brightness to 180 and leaves
        // the nominal value 300 and the correction {false, 20} alone.
        AutomaticBrightness::Args ownCorrection;
        ownCorrection.nominalValue = 300;
        ownCorrection.brightness = Brightness(180);
        ownCorrection.dynamicValueCorrection = DynamicValueCorrection{false, 20};
        QTest::newRow("target's regulation keeps its correction")
            << LightFunctions{} << LightFunctions{regulation(300, 20)}
            << TransferSceneConfiguration{.transferBrightnessConfiguration =
                                              TransferBrightnessConfiguration{.automaticBrightness =
                                                                                  Brightness(180)}}
            << LightFunctions{regulationWith(ownCorrection)};

        const TransferSceneConfiguration hue{.transferColorTempConfiguration =
                                                 TransferColorTempConfiguration{.hue = 30}};
        // A hue needs a fixed colour to sit on. The changes don't ask for the curve, so it is
        // replaced by the default 4000 with hue 30.
        QTest::newRow("curve without the curve flag: default colour")
            << LightFunctions{} << LightFunctions{curve()} << hue
            << LightFunctions{colour(4000, 30)};
        // Here there is a fixed colour already, so its 2700 is kept and not reset to the default
        // of 4000.
        QTest::newRow("own fixed colour kept") << LightFunctions{} << LightFunctions{colour(2700)}
                                               << hue << LightFunctions{colour(2700, 30)};

        // An empty target gains a presence function and a curve, built from defaults where the
        // changes are silent: delay 5, level 195, follow-up time 10. The brightness change of 100
        // is dropped, even though the source has both a fixed level and a regulation.
        QTest::newRow("empty target: presence and colour, no brightness")
            << LightFunctions{fixed(200), regulation(300)} << LightFunctions{}
            << TransferSceneConfiguration{.transferPresenceDetectionConfiguration =
                                              TransferPresenceDetectionConfiguration{
                                                  .motionControlActive = true},
                                          .transferBrightnessConfiguration =
                                              TransferBrightnessConfiguration{.brightness =
                                                                                  Brightness(100)},
                                          .transferColorTempConfiguration =
                                              TransferColorTempConfiguration{.useHclCurve = true}}
            << LightFunctions{
                   std::make_shared<PresenceDetection>(true, 5, AutomaticMode::full,
                                                       BaseLight{OnState{false}, Brightness(195),
                                                                 OnState{false}, FollowUpTime(10)}),
                   curve()};
    }
    void transfer()
    {
        QFETCH(LightFunctions, source);
        QFETCH(LightFunctions, target);
        QFETCH(TransferSceneConfiguration, changes);
        QFETCH(LightFunctions, expected);
        Fixture f(scene(source, target));
        // The records are nullopt and just the changes are handed over, which shows that a
        // transfer works from the changes and needs nothing pending.
        f.service.updatePresenceDetectionConfiguration(
            std::nullopt, changes.transferPresenceDetectionConfiguration);
        f.service.updateBrightnessConfiguration(std::nullopt,
                                                changes.transferBrightnessConfiguration);
        f.service.updateColorTemperatureConfiguration(std::nullopt,
                                                      changes.transferColorTempConfiguration);

        test::runTask(f.service.transferConfigurationToOtherGroups(
            f.scenes->scenes.front(), group(kSource), core::OrderedSet<Group>{group(kTarget)}));

        // Both lists are sorted before comparing, so the rows don't have to follow the order in
        // which the service stores functions.
        const LightFunctions actual = f.storedFunctions(kTarget);
        QVERIFY2(sameFunctions(sorted(actual), sorted(expected)),
                 qPrintable(describe(actual) + QStringLiteral(" / ") + describe(expected)));
        // The source is compared unsorted, as a transfer must not touch it.
        QVERIFY(sameFunctions(f.storedFunctions(kSource), source));
        // Unlike a save, a transfer uses the changes up, so a second one wouldn't apply them
        // again.
        QCOMPARE(f.service.transferSceneConfiguration(), TransferSceneConfiguration{});
        QCOMPARE(f.announcer->announcements,
                 (QStringList{QStringLiteral("scenes s"), QStringLiteral("groups ") + kTarget}));
    }
};

QTEST_GUILESS_MAIN(TestSceneConfiguration)
#include "tst_scene_configuration.moc"
