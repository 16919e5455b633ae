// The scene-configuration page, its three tabs and the transfer page over
// the real scene-configuration service and in-memory repositories: the
// initial state each tab derives from the scene, what a change hands to the
// service, the save (order of the written functions and of the bus events,
// re-initialised tabs, kept edits after a refused write) and the transfer
// of the changed values to other groups.

#include "scene_test_samples.h"

#include "application/scenes/bus_update_announcer.h"
#include "application/scenes/extended_parameters_constants.h"
#include "application/scenes/scene_brightness_cubit.h"
#include "application/scenes/scene_color_temperature_cubit.h"
#include "application/scenes/scene_configuration_cubit.h"
#include "application/scenes/scene_preferences.h"
#include "application/scenes/scene_presence_detection_cubit.h"
#include "application/scenes/transfer_scene_configuration_cubit.h"
#include "support/domain/fake_group_adapter.h"
#include "support/domain/fake_group_repository.h"
#include "support/failure_name.h"
#include "support/platform/fake_preferences.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::Brightness;
using domain::DeviceFeature;
using domain::Group;
using domain::LightFunctionPtr;
using domain::LightFunctions;
using domain::LightScene;
using test::flushEvents;
using test::runTask;

// The test columns carry LightFunctions in a QVariant, which needs the type declared to Qt before
// the first addColumn that names it.
Q_DECLARE_METATYPE(LightFunctions)

namespace {

const QString kSource = u"source"_s;
const QString kTarget = u"target"_s;

// Both groups of the fixture have this set unless a test says otherwise, so no missing feature
// hides a value. tabsStartFromTheScene swaps it for a smaller set to test that case.
const domain::FeatureSet kAllFeatures{DeviceFeature::onoff, DeviceFeature::dimmable,
                                      DeviceFeature::wwcw, DeviceFeature::motionSensing,
                                      DeviceFeature::lightSensing};

LightFunctionPtr onOff(bool on)
{
    return std::make_shared<domain::OnOffFunction>(on);
}
LightFunctionPtr fixed(int level)
{
    return std::make_shared<domain::FixedBrightness>(Brightness(level));
}
// The values differ from the defaults the brightness tab shows, for example delay 3 instead of 10,
// threshold 12 instead of 25 and fast instead of medium. A tab that ignored the function would
// therefore fail the comparison.
LightFunctionPtr regulation(std::optional<int> minDimLevel = std::nullopt,
                            std::optional<domain::DynamicValueCorrection> correction = {})
{
    domain::AutomaticBrightness::Args args;
    args.brightness = Brightness(180);
    args.nominalValue = 400;
    args.baseTargetValue = domain::BaseTargetValue(300);
    args.shutOffDelay = 3;
    args.shutOffThreshold = 12;
    args.adjustmentSpeed = domain::AdjustmentSpeed::fast;
    args.dynamicValueCorrection = correction;
    // Left unset, the function has no minimum level, and the tab then reports that the light may
    // switch off.
    if (minDimLevel) {
        args.minDimLevel = Brightness(*minDimLevel);
    }
    return std::make_shared<domain::AutomaticBrightness>(args);
}
LightFunctionPtr colour(int kelvin, int hue = 0)
{
    return std::make_shared<domain::FixedColorTemperature>(kelvin, hue, 0);
}
LightFunctionPtr curve()
{
    return std::make_shared<domain::AutomaticColorTemperature>();
}
// Delay 7, half automatic and base level 120 are fixed here and differ from the tab's defaults of
// 5, full and 195, so a value taken from the scene can be told from a default.
LightFunctionPtr presence(bool active, int followUp, bool timeDurationMode)
{
    return std::make_shared<domain::PresenceDetection>(
        active, 7, domain::AutomaticMode::half,
        domain::BaseLight{domain::OnState{true}, Brightness(120), domain::OnState{timeDurationMode},
                          domain::FollowUpTime(followUp)});
}

/// One line per function with the values the tests look at.
QString describe(const LightFunctions &functions)
{
    QStringList lines;
    // The text follows the order of the functions in the scene, so a comparison checks the order
    // as well as the values. A function of another type adds nothing to the text.
    for (const LightFunctionPtr &function : functions) {
        if (const auto *f = dynamic_cast<const domain::OnOffFunction *>(function.get())) {
            lines.append(f->isOn() ? u"on"_s : u"off"_s);
        } else if (const auto *f = dynamic_cast<const domain::FixedBrightness *>(function.get())) {
            lines.append(u"fixed %1"_s.arg(f->brightness().daliValue()));
        } else if (const auto *f =
                       dynamic_cast<const domain::AutomaticBrightness *>(function.get())) {
            const auto correction = f->dynamicValueCorrection();
            // Missing values get a marker: -1 for the delay and the correction factor, 0 for the
            // minimum level, and "off" for an absent correction. regulation() without arguments
            // reads "regulation 180 delay 3 correction off/-1 min 0".
            lines.append(
                u"regulation %1 delay %2 correction %3/%4 min %5"_s.arg(f->brightness().daliValue())
                    .arg(f->shutOffDelay().value_or(-1))
                    .arg(correction && correction->active.value_or(false) ? u"on"_s : u"off"_s)
                    .arg(correction ? correction->correctionFactor.value_or(-1) : -1)
                    .arg(f->minDimLevel() ? f->minDimLevel()->daliValue() : 0));
        } else if (const auto *f =
                       dynamic_cast<const domain::FixedColorTemperature *>(function.get())) {
            lines.append(u"colour %1 hue %2"_s.arg(f->colorTemperature()).arg(f->hue()));
        } else if (dynamic_cast<const domain::AutomaticColorTemperature *>(function.get())) {
            lines.append(u"curve"_s);
        } else if (const auto *f =
                       dynamic_cast<const domain::PresenceDetection *>(function.get())) {
            // The last placeholder brings its own leading space, so the text has no trailing blank
            // without the timed mode. presence(false, 10, true) reads "presence off delay 7 base
            // 120 follow 10 timed".
            lines.append(
                u"presence %1 delay %2 base %3 follow %4%5"_s.arg(f->active() ? u"on"_s : u"off"_s)
                    .arg(f->shutOffDelay())
                    .arg(f->baseLight().brightness.daliValue())
                    .arg(f->baseLight().followUpTime.value)
                    .arg(f->baseLight().timeDurationMode.isOn ? u" timed"_s : QString()));
        }
    }
    return lines.join(u"; "_s);
}

// One scene with functions for a source and a target group, and the real service over in-memory
// repositories. The holders made by tab() and page() share this service and bus, which is how an
// edit in a tab reaches the page. In a test they are created after the fixture, so they are
// destroyed before it.
struct Fixture
{
    explicit Fixture(LightFunctions source = {}, LightFunctions target = {},
                     domain::FeatureSet targetFeatures = kAllFeatures)
    {
        // Both groups have to be known to the repository, because group() dereferences what
        // getById returns.
        groups->setGroups(
            {test::sampleGroup(kSource, kAllFeatures), test::sampleGroup(kTarget, targetFeatures)});
        // There is exactly one scene, and stored() relies on that by reading the front of the
        // list.
        scenes->scenes = {scene(source, target)};
    }

    static LightScene scene(const LightFunctions &source, const LightFunctions &target)
    {
        LightScene::Scenarios scenarios;
        scenarios.set(kSource, source);
        scenarios.set(kTarget, target);
        return test::sampleScene(u"s"_s, u"Evening"_s, false, std::move(scenarios));
    }
    // A copy of the scene as it is now. After a save it holds the written functions, while a
    // holder created earlier was given the older copy.
    LightScene stored() const { return scenes->scenes.front(); }
    Group group(const QString &id) const { return *groups->getById(id); }

    // Fits any holder whose constructor takes the service, the bus, a scene and a group in this
    // order. The unique_ptr lets a test release a holder at a chosen moment.
    template<typename Holder>
    std::unique_ptr<Holder> tab(const QString &groupId = kSource)
    {
        return std::make_unique<Holder>(service, bus, stored(), group(groupId));
    }
    std::unique_ptr<SceneConfigurationCubit> page()
    {
        return std::make_unique<SceneConfigurationCubit>(service, bus, stored(), group(kSource));
    }

    // The service is declared last because its initialiser uses the bus, the adapter and both
    // repositories, and members are initialised in the order of their declaration.
    core::EventBus bus;
    std::shared_ptr<test::FakeGroupAdapter> adapter = std::make_shared<test::FakeGroupAdapter>();
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    // Without a gate this passes reads and writes straight on to the plain fake; only the tests
    // about releasing a holder set one.
    std::shared_ptr<test::GatedSceneRepository> scenes =
        std::make_shared<test::GatedSceneRepository>();
    std::shared_ptr<domain::SceneConfigurationService> service =
        std::make_shared<domain::SceneConfigurationService>(
            adapter, groups, scenes, std::make_shared<BusUpdateAnnouncer>(bus));
};

// Lets a data row state the expected tab as one string. "on half delay 7 base on 120 follow 20
// timed" means motion control on in half automatic mode with a delay of 7 minutes, and a base
// light at level 120 that follows for 20 minutes.
QString presenceText(const ScenePresenceDetectionState &s)
{
    return u"%1 %2 delay %3 base %4 %5 follow %6%7"_s
        .arg(s.motionControlActive ? u"on"_s : u"off"_s)
        .arg(s.motionControlAutomaticMode == domain::AutomaticMode::full ? u"full"_s : u"half"_s)
        .arg(s.motionControlShutOffDelayInMinutes)
        .arg(s.baseLightActive ? u"on"_s : u"off"_s)
        .arg(s.baseLightBrightness.daliValue())
        .arg(s.baseLightFollowUpTimeMinutes)
        .arg(s.baseLightTimeDurationMode ? u" timed"_s : QString());
}

QString brightnessText(const SceneBrightnessState &s)
{
    // QString::arg reads up to two digits after the percent sign and fills the lowest number
    // first, so %10 and %11 are not mistaken for %1 with a digit behind it. The two levels are the
    // fixed one and the regulated one, and "min 0" stands for no minimum level. The speed is cut
    // down to what follows the first dot of its text.
    return u"%1 %2 level %3/%4 delay %5 threshold %6 correction %7/%8 speed %9 min %10 off %11"_s
        .arg(s.isOn ? u"on"_s : u"off"_s)
        .arg(s.enableAutomaticBrightness ? u"regulated"_s : u"fixed"_s)
        .arg(s.brightness.daliValue())
        .arg(s.automaticBrightness.daliValue())
        .arg(s.shutOffDelay)
        .arg(s.shutOffThreshold)
        .arg(s.dynamicCorrectionValueOnOff ? u"on"_s : u"off"_s)
        .arg(s.dynamicCorrectionValue)
        .arg(domain::toString(s.adjustmentSpeed).section(u'.', 1))
        .arg(s.minDimLevel ? s.minDimLevel->daliValue() : 0)
        .arg(s.canTurnOffSwitchState ? u"yes"_s : u"no"_s);
}

QString colourText(const SceneColorTemperatureState &s)
{
    // The kelvin value is printed even when the curve is in use, so a row can also check which
    // value stays behind the curve.
    return u"%1 %2 K hue %3%4"_s.arg(s.hasColorTemperature ? u"tunable"_s : u"plain"_s)
        .arg(s.colorTemperatureValue)
        .arg(s.hue)
        .arg(s.useHclCurve ? u" curve"_s : QString());
}

using BrightnessEdit = std::function<void(SceneBrightnessCubit &)>;

} // namespace

// Declared outside the unnamed namespace, since the macro specialises a Qt template at global
// scope.
Q_DECLARE_METATYPE(BrightnessEdit)

using PreferenceCheck = std::pair<std::function<bool(const ScenePreferences &)>,
                                  std::function<QCoro::Task<>(ScenePreferences &)>>;
// The pair holds a getter and a setter of ScenePreferences. std::function accepts pointers to
// member functions and takes the object as the first argument, so the rows can name the methods
// directly.
Q_DECLARE_METATYPE(PreferenceCheck)

class TestSceneConfigurationHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name without
    // the ending once per row. The two names have to change together, or the test loses its rows.
    void tabsStartFromTheScene_data();
    void tabsStartFromTheScene();
    void aChangeHandsOverOnlyWhatDiffers();
    void brightnessEdits_data();
    void brightnessEdits();
    void minimumDimmingLevelIsReadInTheShownScale_data();
    void minimumDimmingLevelIsReadInTheShownScale();
    void saveWritesEveryTabThenAnnouncesIt();
    void aSaveStartsTheTabsAfresh();
    void aRefusedSaveKeepsTheEdits();
    void savingBlocksASecondSaveAndSurvivesRelease();
    void thePageStaysOnItsScene();
    void transfersTheChangedValues_data();
    void transfersTheChangedValues();
    void aRefusedTransferIsShown();
    void transferReleasedWhileWriting();
    void hintsShowUntilDismissed_data();
    void hintsShowUntilDismissed();
};

void TestSceneConfigurationHolders::tabsStartFromTheScene_data()
{
    QTest::addColumn<LightFunctions>("functions");
    QTest::addColumn<bool>("tunableWhite");
    QTest::addColumn<QString>("presence");
    QTest::addColumn<QString>("brightness");
    QTest::addColumn<QString>("colour");

    // These are the defaults of all three tabs. The rows below repeat them wherever their
    // functions say nothing about a value.
    QTest::newRow("nothing for the group: the defaults")
        << LightFunctions{} << true << u"off full delay 5 base off 195 follow 10"_s
        << u"off fixed level 85/85 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s
        << u"tunable 4000 K hue 0"_s;
    QTest::newRow("only switched on")
        << LightFunctions{onOff(true)} << true << u"off full delay 5 base off 195 follow 10"_s
        << u"on fixed level 85/85 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s
        << u"tunable 4000 K hue 0"_s;
    // A fixed level fills both the fixed and the regulated level, hence 200/200. The presence
    // function and the colour replace their defaults completely.
    QTest::newRow("presence, fixed level and colour")
        << LightFunctions{presence(true, 20, true), fixed(200), colour(3000, 10)} << true
        << u"on half delay 7 base on 120 follow 20 timed"_s
        << u"off fixed level 200/200 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s
        << u"tunable 3000 K hue 10"_s;
    // The function carries no correction at all, and the tab then shows on/50 and not "off".
    QTest::newRow("regulation without correction keeps the correction defaults")
        << LightFunctions{regulation()} << true << u"off full delay 5 base off 195 follow 10"_s
        << u"off regulated level 180/180 delay 3 threshold 12 correction on/50 speed fast min 0 off yes"_s
        << u"tunable 4000 K hue 0"_s;
    // Here the correction is present but switched off, so off/70 comes from the scene. The minimum
    // level of 120 turns the last value to "no".
    QTest::newRow("regulation with a minimum level may not switch off")
        << LightFunctions{regulation(120, domain::DynamicValueCorrection{false, 70})} << true
        << u"off full delay 5 base off 195 follow 10"_s
        << u"off regulated level 180/180 delay 3 threshold 12 correction off/70 speed fast min 120 off no"_s
        << u"tunable 4000 K hue 0"_s;
    // The first colour function in the list decides. The 3000 K of the later function is ignored,
    // and the default 4000 K stays behind the curve.
    QTest::newRow("the curve before a fixed colour wins")
        << LightFunctions{curve(), colour(3000)} << true
        << u"off full delay 5 base off 195 follow 10"_s
        << u"off fixed level 85/85 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s
        << u"tunable 4000 K hue 0 curve"_s;
    // The same two kinds of function the other way round: 5000 K and hue 3 are shown, and the
    // curve stays off.
    QTest::newRow("a fixed colour before the curve wins")
        << LightFunctions{colour(5000, 3), curve()} << true
        << u"off full delay 5 base off 195 follow 10"_s
        << u"off fixed level 85/85 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s
        << u"tunable 5000 K hue 3"_s;
    QTest::newRow("without tunable white the colour function is not shown")
        << LightFunctions{colour(3000, 10)} << false << u"off full delay 5 base off 195 follow 10"_s
        << u"off fixed level 85/85 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s
        << u"plain 4000 K hue 0"_s;
}

void TestSceneConfigurationHolders::tabsStartFromTheScene()
{
    QFETCH(LightFunctions, functions);
    QFETCH(bool, tunableWhite);
    QFETCH(QString, presence);
    QFETCH(QString, brightness);
    QFETCH(QString, colour);

    domain::FeatureSet features = kAllFeatures;
    if (!tunableWhite) {
        // The smaller set leaves out wwcw, which makes the colour tab report "plain" and keep its
        // defaults although the scene has a colour function.
        features = {DeviceFeature::onoff, DeviceFeature::dimmable};
    }
    const Group group = test::sampleGroup(kSource, features);
    LightScene::Scenarios scenarios;
    scenarios.set(kSource, functions);
    const LightScene scene = test::sampleScene(u"s"_s, u"S"_s, false, scenarios);

    // The initial states are computed from the group and the scene alone, so this test needs
    // neither a service nor a bus.
    QCOMPARE(presenceText(ScenePresenceDetectionCubit::initialStateFor(group, scene)), presence);
    QCOMPARE(brightnessText(SceneBrightnessCubit::initialStateFor(group, scene)), brightness);
    QCOMPARE(colourText(SceneColorTemperatureCubit::initialStateFor(group, scene)), colour);
}

void TestSceneConfigurationHolders::aChangeHandsOverOnlyWhatDiffers()
{
    // The colour starts at 3000 K, so 5000 K below is a difference and 3000 K is the way back to
    // the start.
    Fixture fixture({colour(3000, 10)});
    auto page = fixture.page();
    auto presenceTab = fixture.tab<ScenePresenceDetectionCubit>();
    auto colourTab = fixture.tab<SceneColorTemperatureCubit>();
    flushEvents();

    colourTab->updateColorTemperatureValue(5000);
    flushEvents();
    // A set service state means that unsaved changes are pending. The page shows the same through
    // configurationChanged.
    QVERIFY(fixture.service->state());
    QVERIFY(page->state().configurationChanged);
    // The record for a transfer holds changed values only: the temperature is in it, but the
    // unchanged hue of 10 is not.
    QCOMPARE(fixture.service->transferSceneConfiguration().transferColorTempConfiguration,
             (domain::TransferColorTempConfiguration{.colorTemperatureValue = 5000}));

    // Back to the start: nothing pending, the changed-only record empty.
    colourTab->updateColorTemperatureValue(3000);
    flushEvents();
    QVERIFY(!fixture.service->state());
    QVERIFY(!page->state().configurationChanged);
    QCOMPARE(fixture.service->transferSceneConfiguration().transferColorTempConfiguration,
             domain::TransferColorTempConfiguration{});

    // A shown hint counts as a difference of the state.
    presenceTab->updateHintForMissingOnOffLightsHasBeenShown();
    // The flag alone hands nothing over. The motion control edits that follow do, and although
    // they end where they began, the flag still differs from the initial state, so the service
    // keeps a pending configuration.
    QVERIFY(!fixture.service->state());
    presenceTab->updateMotionControlActive(true);
    presenceTab->updateMotionControlActive(false);
    flushEvents();
    QVERIFY(fixture.service->state());
    // Switching on and off again leaves no changed value, so there is nothing to transfer even
    // though the service has a pending state.
    QCOMPARE(fixture.service->transferSceneConfiguration().transferPresenceDetectionConfiguration,
             domain::TransferPresenceDetectionConfiguration{});
}

void TestSceneConfigurationHolders::brightnessEdits_data()
{
    QTest::addColumn<LightFunctions>("functions");
    QTest::addColumn<BrightnessEdit>("edit");
    QTest::addColumn<QString>("state");

    // The regulated level of 150 set beforehand is lost: switching regulation on copies the fixed
    // level of 200 over it.
    QTest::newRow("daylight harvesting on takes the fixed level") << LightFunctions{
        fixed(200)} << BrightnessEdit([](SceneBrightnessCubit &c) {
        c.updateAutomaticBrightness(Brightness(150));
        c.enableAutomaticBrightness(true);
    }) << u"off regulated level 200/200 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s;
    // The copy goes the other way when regulation is switched off. The regulated level was last
    // set to 150, so the fixed level of 200 becomes 150 too.
    QTest::newRow("daylight harvesting off takes the regulated level") << LightFunctions{
        fixed(200)} << BrightnessEdit([](SceneBrightnessCubit &c) {
        c.enableAutomaticBrightness(true);
        c.updateAutomaticBrightness(Brightness(150));
        c.enableAutomaticBrightness(false);
    }) << u"off fixed level 150/150 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s;
    // The slider runs against the value: correction = 110 - tick. Tick 0 gives 110 and tick 100
    // gives 10.
    QTest::newRow("tick 0 is correction 110, tick 100 is 10")
        << LightFunctions{} << BrightnessEdit([](SceneBrightnessCubit &c) {
               c.updateDynamicValueCorrectionValue(0);
               QCOMPARE(c.state().dynamicCorrectionValue, 110);
               c.updateDynamicValueCorrectionValue(100);
           })
        << u"off fixed level 85/85 delay 10 threshold 25 correction on/10 speed medium min 0 off yes"_s;
    // "fast" first moves the speed away from its default of medium. "Medium" with a capital letter
    // is then not recognised, which shows that the match is case sensitive and that slow is the
    // fallback.
    QTest::newRow("a speed text other than medium or fast is slow")
        << LightFunctions{} << BrightnessEdit([](SceneBrightnessCubit &c) {
               c.updateAdjustmentSpeed(u"fast"_s);
               c.updateAdjustmentSpeed(u"Medium"_s);
           })
        << u"off fixed level 85/85 delay 10 threshold 25 correction on/50 speed slow min 0 off yes"_s;
    // With the switch off, a shown value of 1 is raised to the lowest level, 85. The switch back
    // on together with 0 leaves no minimum level, which the text prints as "min 0".
    QTest::newRow("May switch off: off gives the lowest level, on clears it")
        << LightFunctions{} << BrightnessEdit([](SceneBrightnessCubit &c) {
               c.updateShutOffDelayOnOff(false);
               c.updateMinDimLevel(1);
               QCOMPARE(c.state().minDimLevel, Brightness(85));
               c.updateShutOffDelayOnOff(true);
               c.updateMinDimLevel(0);
           })
        << u"off fixed level 85/85 delay 10 threshold 25 correction on/50 speed medium min 0 off yes"_s;
}

void TestSceneConfigurationHolders::brightnessEdits()
{
    QFETCH(LightFunctions, functions);
    QFETCH(BrightnessEdit, edit);
    QFETCH(QString, state);

    Fixture fixture(functions);
    // The sensor readings are in place before the tab is created. brightnessText does not print
    // them, so the rows do not depend on these numbers.
    fixture.adapter->currentSensorValue = {420, 380};
    auto tab = fixture.tab<SceneBrightnessCubit>();
    // A QCOMPARE that fails inside an edit returns from that lambda only. The test is marked as
    // failed, but the lines below still run.
    edit(*tab);
    flushEvents();
    QCOMPARE(brightnessText(tab->state()), state);
    // The two conversions undo each other: 110 - 50 = 60 and 110 - 60 = 50.
    QCOMPARE(ExtendedParametersConstants::dynamicCorrectionValueToTick(50), 60);
    QCOMPARE(ExtendedParametersConstants::tickToDynamicCorrectionValue(60), 50);
}

void TestSceneConfigurationHolders::minimumDimmingLevelIsReadInTheShownScale_data()
{
    QTest::addColumn<domain::BrightnessType>("scale");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("dali");

    // A value of 1 lies below the lowest level and is raised to 85, while 120 in the next row is
    // taken as it is.
    QTest::newRow("DALI below the range") << domain::BrightnessType::dali << 1 << 85;
    QTest::newRow("DALI in the range") << domain::BrightnessType::dali << 120 << 120;
    // The expected level comes from the domain's own conversion. The percent rows therefore check
    // that the conversion matching the scale is chosen, not the numbers it produces.
    QTest::newRow("perceived 1 %") << domain::BrightnessType::perceivedBrightness << 1
                                   << Brightness::daliOfPerceivedPercent(1);
    QTest::newRow("perceived 50 %") << domain::BrightnessType::perceivedBrightness << 50
                                    << Brightness::daliOfPerceivedPercent(50);
    QTest::newRow("light output 100 %")
        << domain::BrightnessType::lightOutput << 100 << Brightness::daliOfLightOutputPercent(100);
    // 150 has to give the same level as 100, because the percentage is limited before it is
    // converted.
    QTest::newRow("percent above 100 is read as 100")
        << domain::BrightnessType::perceivedBrightness << 150
        << Brightness::daliOfPerceivedPercent(100);
}

void TestSceneConfigurationHolders::minimumDimmingLevelIsReadInTheShownScale()
{
    QFETCH(domain::BrightnessType, scale);
    QFETCH(int, shown);
    QFETCH(int, dali);

    const domain::BrightnessType previous = Brightness::type();
    // The scale is a static setting shared by the whole process, and updateMinDimLevel reads its
    // argument in the scale that is set at the time of the call.
    Brightness::setType(scale);
    Fixture fixture;
    auto tab = fixture.tab<SceneBrightnessCubit>();
    tab->updateMinDimLevel(shown);
    // Restored before the comparison: a failing QCOMPARE returns from the function at once and
    // would leave the changed scale to the tests that follow.
    Brightness::setType(previous);
    QCOMPARE(tab->state().minDimLevel, Brightness(dali));
}

void TestSceneConfigurationHolders::saveWritesEveryTabThenAnnouncesIt()
{
    Fixture fixture({onOff(false), fixed(100), colour(4000)});
    // All three listeners append to this one list, so it records the order of the events across
    // their different types.
    QStringList announced;
    auto sceneEvents = fixture.bus.on<UpdateFinished<LightScene>>().listen(
        [&announced](const auto &) { announced.append(u"scene"_s); });
    auto groupEvents = fixture.bus.on<UpdateFinished<Group>>().listen(
        [&announced](const auto &) { announced.append(u"group"_s); });
    auto savedEvents = fixture.bus.on<SceneConfigurationChangedEvent>().listen(
        [&announced](const auto &) { announced.append(u"configuration"_s); });
    auto page = fixture.page();
    auto presenceTab = fixture.tab<ScenePresenceDetectionCubit>();
    auto brightnessTab = fixture.tab<SceneBrightnessCubit>();
    auto colourTab = fixture.tab<SceneColorTemperatureCubit>();
    flushEvents();

    // The tabs are edited in the order colour, brightness, presence, while the written functions
    // come out as presence, brightness, colour. The order in the scene thus does not depend on
    // which tab was used first.
    colourTab->updateUseHclCurve(true);
    brightnessTab->updateIsOn(true);
    brightnessTab->updateBrightness(Brightness(210));
    presenceTab->updateMotionControlActive(true);
    presenceTab->updateBaseLightFollowUpTimeMinutes(30);
    flushEvents();
    runTask(page->saveSceneConfiguration());
    flushEvents();

    const LightScene written = fixture.stored();
    // The changes of all three tabs go into a single write.
    QCOMPARE(fixture.scenes->writes.size(), std::size_t(1));
    // The edits replace the start values: 100 becomes 210, off becomes on, and the curve takes the
    // place of the 4000 K colour. The scene had no presence function, so delay 5 and base level
    // 195 come from the tab's defaults and only the 30 minutes from an edit.
    QCOMPARE(describe(written.functions(kSource)),
             u"presence on delay 5 base 195 follow 30; fixed 210; on; curve"_s);
    QCOMPARE(announced, (QStringList{u"scene"_s, u"group"_s, u"configuration"_s}));
    QCOMPARE(page->state().scene, written);
    QVERIFY(!page->state().configurationChanged);
    const Group group = fixture.group(kSource);
    // After a save each tab has to look like one newly created from the written scene; otherwise
    // later edits would be measured against outdated values.
    QCOMPARE(presenceTab->state(), ScenePresenceDetectionCubit::initialStateFor(group, written));
    QCOMPARE(brightnessTab->state(), SceneBrightnessCubit::initialStateFor(group, written));
    QCOMPARE(colourTab->state(), SceneColorTemperatureCubit::initialStateFor(group, written));

    // A second save without changes writes nothing and announces again.
    announced.clear();
    runTask(page->saveSceneConfiguration());
    flushEvents();
    QCOMPARE(fixture.scenes->writes.size(), std::size_t(1));
    QCOMPARE(announced, (QStringList{u"scene"_s, u"group"_s, u"configuration"_s}));
}

void TestSceneConfigurationHolders::aSaveStartsTheTabsAfresh()
{
    Fixture fixture({onOff(false)});
    auto page = fixture.page();
    auto presenceTab = fixture.tab<ScenePresenceDetectionCubit>();
    auto brightnessTab = fixture.tab<SceneBrightnessCubit>();
    flushEvents();
    // In the presence tab only a hint flag changes. Its reset below shows that a save also
    // restarts a tab without an edited value.
    presenceTab->updateHintForMissingPresenceDetectionHasBeenShown();
    brightnessTab->updateHintForMissingInputHasBeenShown();
    brightnessTab->updateIsOn(true);
    flushEvents();
    runTask(page->saveSceneConfiguration());
    flushEvents();

    // The values and the hint flags start afresh from the written scene.
    QVERIFY(brightnessTab->state().isOn);
    QVERIFY(!brightnessTab->state().hintForMissingInputHasBeenShown);
    QVERIFY(!brightnessTab->state().hintForMissingDimmableLightsHasBeenShown);
    QVERIFY(!presenceTab->state().hintForMissingPresenceDetectionHasBeenShown);
    // The tab's own starting point has moved as well: isOn is true in the state and in the initial
    // state, so nothing counts as changed any more.
    QCOMPARE(brightnessTab->state(), brightnessTab->initialState());
    QVERIFY(!page->state().configurationChanged);
}

void TestSceneConfigurationHolders::aRefusedSaveKeepsTheEdits()
{
    Fixture fixture({colour(4000)});
    auto page = fixture.page();
    auto colourTab = fixture.tab<SceneColorTemperatureCubit>();
    flushEvents();
    colourTab->updateColorTemperatureValue(2700);
    flushEvents();
    // Switched on after the edit, so that only the save meets the failure.
    fixture.scenes->failWrites = true;

    // A refused write ends the save with the error, which reaches the caller through the task.
    QCOMPARE(test::failureOf(page->saveSceneConfiguration()), u"DomainError.technicalError"_s);
    flushEvents();
    QVERIFY(page->state().configurationChanged);
    // The flag must be cleared on failure too, because a save is ignored while it is set and
    // another try would then do nothing.
    QVERIFY(!page->state().isSaving);
    QCOMPARE(colourTab->state().colorTemperatureValue, 2700);

    fixture.scenes->failWrites = false;
    // No edit is repeated here. The 2700 K that gets written comes from the configuration the
    // service kept after the refusal.
    runTask(page->saveSceneConfiguration());
    QCOMPARE(describe(fixture.stored().functions(kSource)), u"colour 2700 hue 0"_s);
}

void TestSceneConfigurationHolders::savingBlocksASecondSaveAndSurvivesRelease()
{
    Fixture fixture({colour(4000)});
    auto page = fixture.page();
    auto colourTab = fixture.tab<SceneColorTemperatureCubit>();
    colourTab->updateColorTemperatureValue(3300);
    // The gate has to be set before the save starts, as the repository looks at it once at the
    // beginning of a write.
    fixture.scenes->writeGate = std::make_shared<core::Completer<>>();
    auto first = page->saveSceneConfiguration();
    flushEvents();
    QVERIFY(page->state().isSaving);
    // The second call ends without an error while the first still waits at the closed gate. The
    // single write counted below confirms that it was dropped and not queued.
    QCOMPARE(test::failureOf(page->saveSceneConfiguration()), u"none"_s);

    // Released mid-save: the write completes and is still announced.
    int announced = 0;
    auto savedEvents = fixture.bus.on<SceneConfigurationChangedEvent>().listen(
        [&announced](const auto &) { ++announced; });
    // The page is destroyed while its save is suspended in the repository, so whatever runs after
    // the wait must not touch the page any more.
    page.reset();
    fixture.scenes->writeGate->complete();
    // A QCoro task can only be moved, so the pending save is handed over to failureOf, which runs
    // it to its end.
    QCOMPARE(test::failureOf(std::move(first)), u"none"_s);
    flushEvents();
    QCOMPARE(fixture.scenes->writes.size(), std::size_t(1));
    QCOMPARE(announced, 1);
    QCOMPARE(colourTab->state().colorTemperatureValue, 3300);
}

void TestSceneConfigurationHolders::thePageStaysOnItsScene()
{
    Fixture fixture;
    auto page = fixture.page();
    const LightScene other = test::sampleScene(u"other"_s, u"Other"_s);
    // The renamed copy keeps the id "s", and the id is what ties an update to the page.
    const LightScene renamed = fixture.stored().rename(u"Night"_s);
    // An update that does not contain the page's scene leaves the page as it was.
    fixture.bus.fire(UpdateFinished<LightScene>({other}));
    flushEvents();
    QCOMPARE(page->state().scene.id(), u"s"_s);
    // With several scenes in one update the page has to pick its own by id; here it stands second.
    fixture.bus.fire(UpdateFinished<LightScene>({other, renamed}));
    flushEvents();
    QCOMPARE(page->state().scene, renamed);
}

void TestSceneConfigurationHolders::transfersTheChangedValues_data()
{
    QTest::addColumn<LightFunctions>("source");
    QTest::addColumn<LightFunctions>("target");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("targetAfter");
    QTest::addColumn<int>("writes");

    // The target has functions the source lacks, and a hue of 10 where the source has 0. A
    // transfer that copied the whole source would show up in the text.
    const LightFunctions targetStart{presence(false, 10, true), fixed(90), colour(5000, 10)};
    // Two writes: one for the save and one for the transfer. The rows without another group to
    // write to stay at one.
    QTest::newRow("colour only: the target keeps its hue and everything else")
        << LightFunctions{colour(4000)} << targetStart << u"colour 3000"_s
        << QStringList{kSource, kTarget}
        << u"presence off delay 7 base 120 follow 10 timed; fixed 90; colour 3000 hue 10"_s << 2;
    // The source was regulated at 180, which becomes its fixed level when regulation ends. The
    // target gets "fixed 180" in place of its own regulation and keeps its on/off function.
    QTest::newRow("daylight harvesting off: the target takes the source's fixed level")
        << LightFunctions{regulation()} << LightFunctions{onOff(true), regulation()}
        << u"harvesting off"_s << QStringList{kTarget} << u"on; fixed 180"_s << 2;
    // The target had only a fixed level of 90. It receives a complete regulation with the changed
    // delay of 9, level 180 as in the source, and the correction on/50 that the source's tab
    // shows.
    QTest::newRow("a delay change gives daylight harvesting to a target that can sense light")
        << LightFunctions{regulation()} << LightFunctions{fixed(90)} << u"delay 9"_s
        << QStringList{kTarget} << u"regulation 180 delay 9 correction on/50 min 0"_s << 2;
    QTest::newRow("May switch off clears the target's minimum dimming level")
        << LightFunctions{regulation(120)} << LightFunctions{regulation(120)} << u"may switch off"_s
        << QStringList{kTarget} << u"regulation 180 delay 3 correction on/50 min 0"_s << 2;
    // The source group already has the values from the save, so choosing it alone adds no write
    // and leaves the target at 5000 K.
    QTest::newRow("the current group alone: nothing is written")
        << LightFunctions{colour(4000)} << targetStart << u"colour 3000"_s << QStringList{kSource}
        << u"presence off delay 7 base 120 follow 10 timed; fixed 90; colour 5000 hue 10"_s << 1;
    QTest::newRow("no group chosen: nothing is written")
        << LightFunctions{colour(4000)} << targetStart << u"colour 3000"_s << QStringList{}
        << u"presence off delay 7 base 120 follow 10 timed; fixed 90; colour 5000 hue 10"_s << 1;
}

void TestSceneConfigurationHolders::transfersTheChangedValues()
{
    QFETCH(LightFunctions, source);
    QFETCH(LightFunctions, target);
    QFETCH(QString, edit);
    QFETCH(QStringList, chosen);
    QFETCH(QString, targetAfter);
    QFETCH(int, writes);

    Fixture fixture(source, target);
    auto page = fixture.page();
    // Created before the save with the older scene. The comparison with the stored scene further
    // down shows that it follows the save.
    auto transfer = std::make_unique<TransferSceneConfigurationCubit>(
        fixture.service, fixture.groups, fixture.bus, fixture.stored(), fixture.group(kSource));
    auto brightnessTab = fixture.tab<SceneBrightnessCubit>();
    auto colourTab = fixture.tab<SceneColorTemperatureCubit>();
    flushEvents();
    // The page's own group is selected from the start.
    QCOMPARE(transfer->state().selectedGroups, core::OrderedSet<Group>{fixture.group(kSource)});
    // The rows name their edit by text because the edits go to two different tabs. Any text not
    // listed here falls through to the delay change in the last branch.
    if (edit == u"colour 3000") {
        colourTab->updateColorTemperatureValue(3000);
    } else if (edit == u"harvesting off") {
        brightnessTab->enableAutomaticBrightness(false);
    } else if (edit == u"may switch off") {
        brightnessTab->updateShutOffDelayOnOff(true);
        brightnessTab->updateMinDimLevel(0);
    } else {
        brightnessTab->updateShutOffDelay(9);
    }
    runTask(page->saveSceneConfiguration());
    flushEvents();
    // Saving clears the pending changes but keeps the record of changed values, which the transfer
    // then applies to the other groups.
    QVERIFY(transfer->state().transferSceneConfiguration.has_value());
    QCOMPARE(transfer->state().scene, fixture.stored());

    QStringList finishedGroups;
    // Listening starts only now, because the save above announces a group update of its own that
    // would otherwise be counted.
    auto groupEvents =
        fixture.bus.on<UpdateFinished<Group>>().listen([&finishedGroups](const auto &finished) {
            finishedGroups.append(QString::number(finished->updatedData.size()));
        });
    // Replaces the selection. With source and target chosen, the update announced later still
    // holds one group, since the source is not written again.
    runTask(transfer->groupSelectionChanged(core::OrderedSet<QString>(chosen)));
    runTask(transfer->transferSettings());
    flushEvents();

    QCOMPARE(describe(fixture.stored().functions(kTarget)), targetAfter);
    QCOMPARE(int(fixture.scenes->writes.size()), writes);
    // The update is announced even if no group was written, and then it is empty and gives "0".
    QCOMPARE(finishedGroups, QStringList{chosen.contains(kTarget) ? u"1"_s : u"0"_s});
    // A successful transfer empties the record, so the same values are not offered a second time.
    QCOMPARE(fixture.service->transferSceneConfiguration(), domain::TransferSceneConfiguration{});
    QVERIFY(!transfer->state().transferFailure);
    QVERIFY(!transfer->state().isTransferring);
}

void TestSceneConfigurationHolders::aRefusedTransferIsShown()
{
    Fixture fixture({colour(4000)}, {colour(5000)});
    auto page = fixture.page();
    auto transfer = std::make_unique<TransferSceneConfigurationCubit>(
        fixture.service, fixture.groups, fixture.bus, fixture.stored(), fixture.group(kSource));
    auto colourTab = fixture.tab<SceneColorTemperatureCubit>();
    colourTab->updateColorTemperatureValue(3000);
    runTask(page->saveSceneConfiguration());
    flushEvents();
    runTask(transfer->groupSelectionChanged({kTarget}));
    // Set after the save, which has to succeed for there to be something to transfer.
    fixture.scenes->failWrites = true;

    // The task ends normally here: a refused transfer is reported through transferFailure in the
    // state, whereas a refused save hands its error to the caller.
    runTask(transfer->transferSettings());
    QVERIFY(transfer->state().transferFailure == domain::DomainError::technicalError);
    QVERIFY(!transfer->state().isTransferring);
    // The changed values stay for another try; leaving the page forgets them.
    QVERIFY(fixture.service->transferSceneConfiguration().transferColorTempConfiguration);
    transfer->clearTemporaryConfiguration();
    QCOMPARE(fixture.service->transferSceneConfiguration(), domain::TransferSceneConfiguration{});
}

void TestSceneConfigurationHolders::transferReleasedWhileWriting()
{
    Fixture fixture({colour(4000)}, {colour(5000)});
    auto page = fixture.page();
    auto transfer = std::make_unique<TransferSceneConfigurationCubit>(
        fixture.service, fixture.groups, fixture.bus, fixture.stored(), fixture.group(kSource));
    auto colourTab = fixture.tab<SceneColorTemperatureCubit>();
    colourTab->updateColorTemperatureValue(3000);
    runTask(page->saveSceneConfiguration());
    flushEvents();
    runTask(transfer->groupSelectionChanged({kTarget}));
    // The gate is set after the save, so only the write of the transfer is held back.
    fixture.scenes->writeGate = std::make_shared<core::Completer<>>();

    auto pending = transfer->transferSettings();
    flushEvents();
    QVERIFY(transfer->state().isTransferring);
    // Released while the write is suspended: the rest of the transfer has to manage without the
    // holder.
    transfer.reset();
    fixture.scenes->writeGate->complete();
    QCOMPARE(test::failureOf(std::move(pending)), u"none"_s);
    // The write was still carried out for the target, so leaving the page does not cancel a
    // transfer that has begun.
    QCOMPARE(describe(fixture.stored().functions(kTarget)), u"colour 3000 hue 0"_s);
}

void TestSceneConfigurationHolders::hintsShowUntilDismissed_data()
{
    QTest::addColumn<PreferenceCheck>("hint");
    QTest::addColumn<QString>("key");

    // Each row ties a getter and its setter to the key under which the answer is stored. The keys
    // are spelled out because a renamed key would no longer find a stored dismissal, and the hint
    // would show again.
    QTest::newRow("presence, missing input")
        << PreferenceCheck{&ScenePreferences::shouldShowPresenceDetectionMissingInputHint,
                           &ScenePreferences::setShouldShowPresenceDetectionMissingInputHint}
        << u"ShouldShowPresenceDetectionMissingInputHint"_s;
    QTest::newRow("presence, missing dimmable light")
        << PreferenceCheck{&ScenePreferences::shouldShowPresenceDetectionMissingDimmableLightHint,
                           &ScenePreferences::
                               setShouldShowPresenceDetectionMissingDimmableLightHint}
        << u"ShouldShowPresenceDetectionMissingDimmableLightHint"_s;
    QTest::newRow("presence, missing on/off light")
        << PreferenceCheck{&ScenePreferences::shouldShowPresenceDetectionMissingOnOffLightHint,
                           &ScenePreferences::setShouldShowPresenceDetectionMissingOnOffLightHint}
        << u"ShouldShowPresenceDetectionMissingOnOffLightHint"_s;
    QTest::newRow("daylight harvesting, missing input")
        << PreferenceCheck{&ScenePreferences::shouldShowAutomaticLightControlMissingInputHint,
                           &ScenePreferences::setShouldShowAutomaticLightControlMissingInputHint}
        << u"ShouldShowAutomaticLightControlMissingInputHint"_s;
    QTest::newRow("brightness, missing dimmable lights")
        << PreferenceCheck{&ScenePreferences::shouldShowBrightnessMissingDimmableLightsHint,
                           &ScenePreferences::setShouldShowBrightnessMissingDimmableLightsHint}
        << u"ShouldShowBrightnessMissingDimmableLightsHint"_s;
    QTest::newRow("colour, missing lights")
        << PreferenceCheck{&ScenePreferences::shouldShowColorTemperatureMissingLightsHint,
                           &ScenePreferences::setShouldShowColorTemperatureMissingLightsHint}
        << u"ShouldShowColorTemperatureMissingLightsHint"_s;
}

void TestSceneConfigurationHolders::hintsShowUntilDismissed()
{
    QFETCH(PreferenceCheck, hint);
    QFETCH(QString, key);

    auto store = std::make_shared<test::FakePreferences>();
    ScenePreferences preferences(store);
    // The store is still empty, so a missing entry counts as "show the hint".
    QVERIFY(hint.first(preferences));
    runTask(hint.second(preferences));
    QVERIFY(!hint.first(preferences));
    // Reads the store directly and not through the getter, so that the key and the stored type are
    // checked as well.
    QCOMPARE(store->values.value(key), QVariant(false));
}

// Runs the tests with a QCoreApplication, which gives the bus and the tasks an event loop without
// a display. The moc file is included below because the class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestSceneConfigurationHolders)
#include "tst_scene_configuration_holders.moc"
