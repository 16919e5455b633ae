// The parts of the scene screens that decide on their own: the table of
// changed parameters on the transfer page, the small number field of the
// configuration tabs, the default rules of the two overview tabs, the
// badges of the configuration page, the group tile of a scene and the HCL
// curve's labels.

#include "domain/groups/group.h"
#include "domain/light_management/light_function.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_group_tile.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/scenes/hcl_curve_picture.h"
#include "presentation/scenes/scene_configuration_page.h"
#include "presentation/scenes/scene_configuration_widgets.h"
#include "presentation/scenes/scene_groups_overview_tab.h"
#include "presentation/scenes/scenes_overview_tab.h"
#include "presentation/scenes/transfer_scene_configuration_page.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using domain::Brightness;
using domain::BrightnessType;
using domain::TransferBrightnessConfiguration;
using domain::TransferColorTempConfiguration;
using domain::TransferPresenceDetectionConfiguration;
using domain::TransferSceneConfiguration;

// Both types are columns of the changedParameterTable data, and QTest::addColumn and QFETCH need
// them known to Qt's meta-type system. The macro specialises a Qt template, so it has to stand at
// file scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(TransferSceneConfiguration)
Q_DECLARE_METATYPE(BrightnessType)

namespace {

// The id doubles as the name, which skips validation so that short ids such as "g" will do. Fields
// not set here keep the defaults of domain::Group::Fields.
domain::Group group(const QString &id, domain::FeatureSet features)
{
    domain::Group::Fields fields;
    fields.id = id;
    fields.name = domain::GroupName::withoutValidation(id);
    fields.supportedFeatures = std::move(features);
    return domain::Group(std::move(fields));
}

// Builds a scene that names the given groups without setting anything on them. As with group(),
// the id also serves as the name.
domain::LightScene scene(const QString &id, std::initializer_list<QString> groups)
{
    domain::LightScene::Scenarios scenarios;
    for (const QString &groupId : groups) {
        // An entry without light functions is enough, because defaultRules depends only on which
        // groups a scene names.
        scenarios.set(groupId, {});
    }
    return domain::LightScene(u"defaultIcon"_s, id, domain::Name::withoutValidation(id), scenarios);
}

// Flattens the rows to "label = value" strings, so that one QCOMPARE covers number, order, labels
// and values, and a failure names the first index that differs.
QStringList rowTexts(const std::vector<ChangedParameterRow> &rows)
{
    QStringList texts;
    for (const ChangedParameterRow &row : rows) {
        texts.append(row.label + u" = "_s + row.value);
    }
    return texts;
}

} // namespace

// Qt Test pairs a slot ending in _data with the test of the same name and runs that test once per
// row. The rows share m_texts, which is only read, and the static brightness scale, which
// cleanup() puts back.
class TestSceneScreenParts : public QObject
{
    Q_OBJECT

    std::unique_ptr<l10n::AppLocalizations> m_texts;

private Q_SLOTS:
    // Loaded once before the first test. The expected rows are English literals, so another locale
    // would fail them.
    void initTestCase() { m_texts = l10n::lookupAppLocalizations(u"en"); }
    // The scale is static state of Brightness, and Qt Test calls cleanup() after each test
    // function and after each data row. Without the reset, a test that picks DALI would change the
    // numbers seen by the next one.
    void cleanup() { Brightness::setType(BrightnessType::perceivedBrightness); }

    void changedParameterTable_data()
    {
        QTest::addColumn<TransferSceneConfiguration>("changes");
        QTest::addColumn<BrightnessType>("scale");
        QTest::addColumn<QStringList>("rows");

        // The header is not among the rows that changedParameterRows returns, so the expected list
        // is empty.
        QTest::newRow("nothing changed: the header alone")
            << TransferSceneConfiguration{} << BrightnessType::dali << QStringList{};
        // Three fields are set but four rows are expected: the delay time itself is never given,
        // and switching its mode on is what brings up the row with 10. An unknown automatic mode
        // is expected to read as semi-automatic.
        TransferPresenceDetectionConfiguration presence;
        presence.motionControlAutomaticMode = domain::AutomaticMode::unknown;
        presence.baseLightBrightness = Brightness(254);
        presence.baseLightTimeDurationMode = true;
        QTest::newRow("a delay time switched on shows its follow-up time of 10")
            << TransferSceneConfiguration{.transferPresenceDetectionConfiguration = presence}
            << BrightnessType::dali
            << QStringList{u"Presence detection mode = Semi-automatic"_s,
                           u"Background light - Brightness (DALI) = 254"_s,
                           u"Delay time Background light = On"_s,
                           u"Delay time for background light (minutes) = 10"_s};
        // Two levels compete here. With automatic brightness on, the 200 of automaticBrightness is
        // expected and the plain 120 must not show up. The correction value 50 is expected as 60,
        // so it is displayed converted rather than raw, and the current sensor value of 400 gives
        // no row.
        TransferBrightnessConfiguration regulated;
        regulated.enableAutomaticBrightness = true;
        regulated.brightness = Brightness(120);
        regulated.automaticBrightness = Brightness(200);
        regulated.dynamicValueCorrectionValue = 50;
        regulated.adjustmentSpeed = domain::AdjustmentSpeed::fast;
        regulated.minDimLevel = Brightness(0);
        regulated.currentSensorValue = 400;
        // The expected minimum ends in a blank, "0 ", and the comparison is exact, so that blank
        // is part of the text being checked.
        QTest::newRow("DALI: the regulated level, correction as its tick, no minimum as 0")
            << TransferSceneConfiguration{.transferBrightnessConfiguration = regulated}
            << BrightnessType::dali
            << QStringList{u"Daylight harvesting = On"_s, u"Brightness (DALI) = 200"_s,
                           u"Correction factor = 60"_s, u"Control speed = fast"_s,
                           u"Minimum dimming value (DALI) = 0 "_s};
        // The automatic mode is not switched on, so the plain brightness is the one expected. On
        // the percent scale 254 reads 100, while the low minimum of 40 is raised to 1 instead of
        // falling to 0.
        TransferBrightnessConfiguration fixedLevel;
        fixedLevel.brightness = Brightness(254);
        fixedLevel.minDimLevel = Brightness(40);
        // Only the colour temperature is expected as a row; the hue of 10 is not listed.
        TransferColorTempConfiguration colour{.colorTemperatureValue = 3000, .hue = 10};
        QTest::newRow("percent: the level and a clamped minimum, then the colour")
            << TransferSceneConfiguration{.transferBrightnessConfiguration = fixedLevel,
                                          .transferColorTempConfiguration = colour}
            << BrightnessType::perceivedBrightness
            << QStringList{u"Brightness (%) = 100"_s, u"Minimum dimming value (%) = 1"_s,
                           u"Color temperature Kelvin = 3000"_s};
        // One level lies below the working range and one above it: 0 is expected as 1 and 300 as
        // 100. The two sit in different configurations, so both conversions are covered.
        TransferPresenceDetectionConfiguration offLevels;
        offLevels.baseLightBrightness = Brightness(0);
        TransferBrightnessConfiguration beyond;
        beyond.brightness = Brightness(300);
        // Levels outside 85..254 threw out of the percent conversion.
        QTest::newRow("percent: levels outside the working range read as its ends")
            << TransferSceneConfiguration{.transferPresenceDetectionConfiguration = offLevels,
                                          .transferBrightnessConfiguration = beyond}
            << BrightnessType::lightOutput
            << QStringList{u"Background light - Brightness (%) = 1"_s, u"Brightness (%) = 100"_s};
        // A minimum of 0 means that there is none, so it is not raised to 1 as a background level
        // of 0 is. Its text also carries the unit, "0 %", where the other percent rows hold a bare
        // number.
        TransferBrightnessConfiguration none;
        none.minDimLevel = Brightness(0);
        QTest::newRow("percent: no minimum reads 0 %")
            << TransferSceneConfiguration{.transferBrightnessConfiguration = none}
            << BrightnessType::lightOutput << QStringList{u"Minimum dimming value (%) = 0 %"_s};
    }

    void changedParameterTable()
    {
        QFETCH(TransferSceneConfiguration, changes);
        QFETCH(BrightnessType, scale);
        QFETCH(QStringList, rows);
        // The scale has to be set before the rows are built, since both the labels, "(DALI)" or
        // "(%)", and the numbers depend on it.
        Brightness::setType(scale);
        QCOMPARE(rowTexts(changedParameterRows(changes, *m_texts)), rows);
    }

    void numberFieldFiltersAndLimits_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        QTest::newRow("0 in 1..60 gives 1") << 1 << 60 << 2 << u"0"_s << u"1"_s;
        // The 7 is within range and stays, then 75 exceeds the maximum and is replaced by 60.
        QTest::newRow("75 in 1..60 gives 60") << 1 << 60 << 2 << u"75"_s << u"60"_s;
        // The length limit has to act before the range: 12 is kept and the 3 is refused. Were the
        // 3 let in, 123 would be clamped and the field would show 60.
        QTest::newRow("a third digit is refused") << 1 << 60 << 2 << u"123"_s << u"12"_s;
        QTest::newRow("0 in 0..30 stays") << 0 << 30 << 2 << u"0"_s << u"0"_s;
        // Of the six characters typed only 4 and 2 are digits, which leaves 42, well inside
        // 0..1000.
        QTest::newRow("no letters, signs or points") << 0 << 1000 << 4 << u"-4a.2,"_s << u"42"_s;
    }

    void numberFieldFiltersAndLimits()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, maxLength);
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        // Declared before the field, so that it outlives the callback that holds a reference to
        // it.
        QStringList reported;
        SizedTextField field(min, max, maxLength,
                             [&reported](const QString &text) { reported.append(text); });
        field.show();
        // The keys arrive one at a time, so filter and limits act on every intermediate text, as
        // they do for a user.
        QTest::keyClicks(field.field()->lineEdit(), typed);
        QCOMPARE(field.field()->text(), shown);
        // The last report must carry the corrected text, not the raw input: after typing 75 the
        // callback has to have received "60".
        QCOMPARE(reported.last(), shown);
        // A cleared field reports the empty text, which the tabs ignore.
        field.field()->lineEdit()->selectAll();
        QTest::keyClick(field.field()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(reported.last(), QString());
        // An empty text gives no number rather than 0, which keeps a cleared field distinct from a
        // typed 0.
        QCOMPARE(numberOf(reported.last()), std::nullopt);
    }

    // Both rules ask whether some pair in the set overlaps. In each positive case the overlapping
    // pair is the first and the last of three, so comparing neighbours alone, or asking for
    // something common to all three, would fail.
    void defaultRules()
    {
        using Scenes = core::OrderedSet<domain::LightScene>;
        // Scenes a and c both name group 2, while b shares nothing with either.
        QVERIFY(ScenesOverviewTab::controlCommonGroups(Scenes{
            scene(u"a"_s, {u"1"_s, u"2"_s}), scene(u"b"_s, {u"3"_s}), scene(u"c"_s, {u"2"_s})}));
        QVERIFY(!ScenesOverviewTab::controlCommonGroups(
            Scenes{scene(u"a"_s, {u"1"_s}), scene(u"b"_s, {u"2"_s})}));
        const auto sceneGroup = [](const QString &id, core::OrderedSet<QString> scenes) {
            return domain::SceneGroup(u"sceneGroupIcon"_s, id, false,
                                      domain::Name::withoutValidation(id), std::move(scenes));
        };
        using Groups = core::OrderedSet<domain::SceneGroup>;
        // A and C both contain scene s1; B in between has only s2.
        QVERIFY(SceneGroupsOverviewTab::shareAScene(Groups{sceneGroup(u"A"_s, {u"s1"_s}),
                                                           sceneGroup(u"B"_s, {u"s2"_s}),
                                                           sceneGroup(u"C"_s, {u"s1"_s})}));
        QVERIFY(!SceneGroupsOverviewTab::shareAScene(
            Groups{sceneGroup(u"A"_s, {u"s1"_s}), sceneGroup(u"B"_s, {u"s2"_s})}));
    }

    // In the badges column a 1 stands for a badge that is shown and a 0 for one that is hidden.
    // Missing features bring badges up: an empty feature set shows all three, a full one none.
    void configurationBadges_data()
    {
        QTest::addColumn<domain::FeatureSet>("features");
        QTest::addColumn<QString>("badges");
        using domain::DeviceFeature;
        QTest::newRow("none of the five features") << domain::FeatureSet{} << u"111"_s;
        // Without on/off the other features clear nothing, so the result equals that of a group
        // with no features.
        QTest::newRow("motion sensing without on/off")
            << domain::FeatureSet{DeviceFeature::motionSensing, DeviceFeature::dimmable}
            << u"111"_s;
        QTest::newRow("everything")
            << domain::FeatureSet{DeviceFeature::onoff, DeviceFeature::dimmable,
                                  DeviceFeature::wwcw, DeviceFeature::motionSensing,
                                  DeviceFeature::lightSensing}
            << u"000"_s;
        // Compared with the full set, wwcw and motion sensing are missing. That brings back the
        // first and the third badge and leaves the middle one hidden.
        QTest::newRow("dimmable with a light sensor")
            << domain::FeatureSet{DeviceFeature::onoff, DeviceFeature::dimmable,
                                  DeviceFeature::lightSensing}
            << u"101"_s;
    }

    void configurationBadges()
    {
        QFETCH(domain::FeatureSet, features);
        QFETCH(QString, badges);
        const std::array<bool, 3> shown =
            SceneConfigurationPage::badgesFor(group(u"g"_s, features));
        // Joined into digits so that a failure prints the whole pattern, such as 101 against 111,
        // instead of one bool.
        QString text;
        for (bool badge : shown) {
            text.append(badge ? u'1' : u'0');
        }
        QCOMPARE(text, badges);
    }

    // The curve is the theme's own image: a light curve on the dark theme,
    // a dark one on the light theme, switched with the theme.
    void hclCurveShowsTheImageOfTheTheme()
    {
        HclCurvePicture picture;
        // The pixel positions sampled below are fixed, so the picture needs its natural size. It
        // is rendered without being shown.
        picture.resize(picture.sizeHint());
        QCOMPARE(picture.heightForWidth(300), 110);
        const auto curveInk = [&picture] {
            QImage image(picture.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // DrawChildren alone leaves out the window background, so what the children do not
            // paint stays transparent and the alpha test below can tell the curve from its
            // surroundings.
            picture.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The flat stretch of the curve at night, bottom left.
            int darkest = 255;
            // The two limits start crossed, at 255 and 0. If no opaque pixel is found they stay
            // that way, and the check darkest <= lightest fails instead of passing on an empty
            // image.
            int lightest = 0;
            for (int y = 150; y < 200; ++y) {
                const QRgb pixel = image.pixel(100, y);
                // Skips the transparent ground and the softened edges of the line, whose grey
                // would blur the result.
                if (qAlpha(pixel) > 200) {
                    darkest = std::min(darkest, qGray(pixel));
                    lightest = std::max(lightest, qGray(pixel));
                }
            }
            return std::pair{darkest, lightest};
        };
        // The same picture object goes through both modes, so the second pass also proves that it
        // follows a change of theme.
        for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
            ThemeManager::instance().setMode(mode);
            const bool dark = mode == ThemeMode::dark;
            QCOMPARE(HclCurvePicture::asset(),
                     dark ? u":/assets/images/hcl_curve/hcl-kurve-dark.png"_s
                          : u":/assets/images/hcl_curve/hcl-kurve-bright.png"_s);
            QVERIFY(!QImage(HclCurvePicture::asset()).isNull());
            const auto [darkest, lightest] = curveInk();
            // The opaque pixels there are the curve's: light on dark, dark on light.
            QVERIFY2(darkest <= lightest, "the curve is drawn");
            if (dark) {
                // The darkest pixel is checked here and the lightest in the other branch, so the
                // limit holds for all the opaque pixels sampled.
                QVERIFY2(darkest > 150, qPrintable(QString::number(darkest)));
            } else {
                QVERIFY2(lightest < 100, qPrintable(QString::number(lightest)));
            }
        }
        // The theme manager is one shared instance, so the mode set by the loop would otherwise
        // stay for later tests.
        ThemeManager::instance().setMode(ThemeMode::system);
    }

    void groupTileShowsWhatTheSceneSets()
    {
        // On the DALI scale the level of 180 is expected unconverted, as the text "180".
        Brightness::setType(BrightnessType::dali);
        const domain::Group hall =
            group(u"101"_s, {domain::DeviceFeature::onoff, domain::DeviceFeature::dimmable,
                             domain::DeviceFeature::wwcw});
        domain::LightScene::Scenarios scenarios;
        scenarios.set(u"101"_s, domain::LightFunctions{
                                    std::make_shared<domain::FixedColorTemperature>(3000, 0, 0),
                                    std::make_shared<domain::FixedBrightness>(Brightness(180)),
                                    std::make_shared<domain::OnOffFunction>(true),
                                });
        const domain::LightScene evening(u"defaultIcon"_s, u"s"_s,
                                         domain::Name::withoutValidation(u"Evening"_s), scenarios);
        const QvGroupTileParameters shown = QvGroupTileParameters::ofScene(hall, evening);
        QVERIFY(shown.isOn);
        // The tile reports what the scene would set, so it shows the group as on without letting
        // the user switch it.
        QVERIFY(!shown.switchEnabled);
        QCOMPARE(shown.brightnessText, u"180"_s);
        QCOMPARE(shown.colorTemperature, 3000);
        QVERIFY(shown.lightFunctionStates.value(domain::LightFunctionType::lightLevel)
                == domain::LightFunctionState::active);
        // A group the scene does not drive shows it off at "0%", in every display.
        const QvGroupTileParameters absent =
            QvGroupTileParameters::ofScene(group(u"102"_s, {}), evening);
        QVERIFY(!absent.isOn);
        // The DALI scale is still active here, which shows that this text is fixed and not a
        // converted level.
        QCOMPARE(absent.brightnessText, u"0%"_s);
    }
};

// Supplies main() with the application object that the widgets need. The moc file included next
// holds the meta-object code, which a Q_OBJECT class defined in a .cpp has to pull in itself.
QTEST_MAIN(TestSceneScreenParts)
#include "tst_scene_screen_parts.moc"
