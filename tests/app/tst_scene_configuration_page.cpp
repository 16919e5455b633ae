// The scene configuration page and its tabs on their real widgets with the
// real holders, against the stand-in gateway: leaving with and without
// changes, the save with and without the transfer page, the number fields,
// the extended daylight parameters, the colour temperature, the one-time
// hints, and a page released while its save is still on its way.

#include "scene_screens_fixture.h"

#include "application/scenes/scene_brightness_cubit.h"
#include "application/scenes/scene_color_temperature_cubit.h"
#include "application/scenes/scene_configuration_cubit.h"
#include "application/scenes/scene_preferences.h"
#include "application/scenes/scene_presence_detection_cubit.h"
#include "application/scenes/transfer_scene_configuration_cubit.h"
#include "domain/orbilume_system/firmware_version.h"
#include "presentation/kit/mandatory_update_wrapper.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/scenes/extended_daylight_parameters.h"
#include "presentation/scenes/hcl_curve_picture.h"
#include "presentation/scenes/scene_configuration_page.h"
#include "presentation/scenes/tab_brightness.h"
#include "presentation/scenes/tab_color_temperature.h"
#include "presentation/scenes/tab_presence_detection.h"

#include <QMenu>
#include <QScopeGuard>
#include <QSlider>

#include <functional>

// The data table of minimumDimmingKeepsWhatIsTyped has a column of this type, and Qt Test stores
// its cells by metatype. The macro has to stand outside any namespace and before the first use of
// the type as a column.
Q_DECLARE_METATYPE(orbilume::domain::BrightnessType)

using namespace orbilume;
using namespace Qt::StringLiterals;
using orbilume::presentation::QvLineEdit;

namespace {

// Pushes the route with the scene and the group to start on, lets the overlay window settle and
// then looks the page up by its object name. Callers assign the group to the scene first, and
// close the one-time hints before they operate anything on the page.
presentation::SceneConfigurationPage *
openConfiguration(test::SceneScreens &screens, const QString &sceneId, const QString &groupId)
{
    screens.router->push(presentation::SceneConfigurationRoute(
        {.currentGroup = screens.group(groupId), .scene = screens.scene(sceneId)}));
    presentation::test::OverlayTestWindow::settle();
    return screens.find<presentation::SceneConfigurationPage>(u"SceneConfigurationRoutePage"_s);
}

/// The writes of a scene into the groups' scene memories (a preview of the
/// lights writes the groups' own levels instead).
QStringList sceneWrites(test::SceneScreens &screens)
{
    // The quotes belong to the pattern: a request is kept when its text holds the JSON key, while
    // a path that merely contains the word, such as "scenes", does not match.
    return screens.writes().filter(u"\"scene\""_s);
}

/// Types `text` over what the field holds as a person does: a click into the
/// field, all selected, then key by key with the event loop running between
/// the keys (the holder's states arrive in between). `afterKey` is told how
/// many keys were typed after each one, once the field was emptied (0).
void typeInto(presentation::QvNumberInputField *field, const QString &text,
              const std::function<void(qsizetype)> &afterKey = {})
{
    QvLineEdit *edit = field->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    // A failed check returns from the function it stands in, so it ends this helper and not the
    // calling test, which goes on with the field as it is. The same macro is the reason the helper
    // returns void.
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    presentation::test::OverlayTestWindow::settle();
    // Runs once more than there are characters, so that afterKey also sees the finished entry. For
    // "150" it is told 0, 1, 2 and 3 while three keys are pressed; for an empty text it is told 0
    // and no key follows, which leaves the field cleared.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (afterKey) {
            afterKey(i);
        }
        if (i < text.size()) {
            QTest::keyClick(edit, text.at(i).toLatin1());
            presentation::test::OverlayTestWindow::settle();
        }
    }
}

/// The scene site with the stand-in's sensor `id` in Hall (group 101).
nlohmann::ordered_json hallWithSensor(const std::string &id, const char *type, const char *name)
{
    // Works on its own copy of the site and returns it, so tests do not see each other's sensors.
    // The id also ends the sensor's url: "22" gives "rest/devices/controls/sensors/22".
    nlohmann::ordered_json site = test::sceneSite();
    site["rest/devices/lights/groups/101"]["devices"].push_back(
        {{"id", id},
         {"type", type},
         {"name", name},
         {"url", "rest/devices/controls/sensors/" + id}});
    return site;
}

/// Hall with its light sensor on a gateway whose firmware has the extended
/// daylight parameters (1.15.2 or later).
nlohmann::ordered_json harvestingSite()
{
    // Both requirements have to be met together: the sensor lets Hall harvest daylight, and the
    // version unlocks the extended parameters. The suffix "-rc0" does not push the version below
    // the limit, as the rows of olderFirmwareLocksTheExtendedParameters show.
    nlohmann::ordered_json site = hallWithSensor("22", "lightsensor", "Hall lux");
    site["rest/system"]["Application"]["appVersion"] = "1.15.2";
    site["rest/system"]["OperatingSystem"]["version"] = "1.15.2-rc0";
    return site;
}

/// Closes the one-time hints the tabs open (groups of the site lack sensors).
void closeHints(test::SceneScreens &screens)
{
    // Searches again on every turn, because confirming one hint can open the next. The box is left
    // unticked, so the preference stays as it was and the same hint may come back when tabs are
    // built again; callers therefore close hints after each step that can bring one up.
    while (screens.find(u"QvHintDialogDontShowAgainCheckbox"_s) != nullptr
           && screens.window.host->depth() > 0) {
        screens.click(u"QvDialogConfirm"_s);
    }
}

/// Opens the configuration of `groupId` in scene 201 on the tab `tab`,
/// past the one-time hints of the tabs it passes.
void openTab(test::SceneScreens &screens, const QString &groupId, const QString &tab)
{
    // The order matters. The scene needs the group before the page opens on it, and a hint lying
    // over the page has to go before the tab can be clicked. The second closing is for the hints
    // that the newly shown tab opens itself.
    screens.assign(u"201"_s, {groupId});
    openConfiguration(screens, u"201"_s, groupId);
    closeHints(screens);
    screens.click(tab);
    closeHints(screens);
}

/// Opens Hall's brightness tab with the group switched on and daylight
/// harvesting chosen, the only state in which the extended parameters can
/// be operated, and unfolds them.
std::shared_ptr<application::SceneBrightnessCubit>
openExtendedParameters(test::SceneScreens &screens)
{
    openTab(screens, u"101"_s, u"SceneConfigurationTabBrightness"_s);
    const auto holder = screens.find<presentation::TabBrightness>(u"TabBrightness"_s)->holder();
    // Goes through the holder instead of the switches, so the result does not depend on what the
    // scene had stored. The group is switched on first because daylight harvesting does not
    // outlast a group that is off; brightnessTab checks that switching off clears both.
    holder->updateIsOn(true);
    holder->enableAutomaticBrightness(true);
    presentation::test::OverlayTestWindow::settle();
    closeHints(screens);
    screens.click(u"ExtendedDaylightParametersTitle"_s);
    return holder;
}

/// A pending change: the brightness tab switches the group on.
bool switchOnInTheBrightnessTab(test::SceneScreens &screens,
                                presentation::SceneConfigurationPage *page)
{
    closeHints(screens);
    screens.click(u"SceneConfigurationTabBrightness"_s);
    closeHints(screens);
    // A click flips the switch, whatever it showed before. The function then waits for the page's
    // own holder to report the change, since Save and the reminder on leaving depend on that
    // state, and returns false if it never comes.
    screens.find<presentation::QvToggleSwitch>(u"LightControlOnOffSwitch"_s)->control()->click();
    return test::runUntil([&] { return page->holder()->state().configurationChanged; });
}

/// Hall and Office in scene 201: Hall's configuration switched on and
/// saved, which leads to the transfer page; null when it does not.
presentation::SceneConfigurationPage *saveToTheTransferPage(test::SceneScreens &screens)
{
    // The second group is what brings up the transfer page: with Hall alone a save stays on the
    // configuration page, as the last row of leaving_data shows. The returned page lies beneath
    // the transfer page and stays usable as long as its route is in the router, so callers can
    // read its holder and its transfer state.
    screens.assign(u"201"_s, {u"101"_s, u"102"_s});
    auto *page = openConfiguration(screens, u"201"_s, u"101"_s);
    if (!switchOnInTheBrightnessTab(screens, page)) {
        return nullptr;
    }
    screens.click(u"SceneConfigurationSaveButton"_s);
    return screens.waitFor(u"TransferSceneConfigurationPage"_s) ? page : nullptr;
}

} // namespace

// Each test function builds its own SceneScreens, so site, router and request log start afresh.
// The brightness scale does not: it is set through a static function and shared by the whole
// process, so a test that changes it puts perceived brightness back. Much of what is checked
// arrives through the event loop, which is why states and writes are awaited with runUntil, while
// checks that something did not happen come after a wait or a flush that would have let it happen.
class TestSceneConfigurationPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leaving_data()
    {
        // "choice" is empty for a plain step back, "outside" for a click beside the reminder, or
        // else the object name of the button to click. "top" is the route expected last in the
        // router, and "written" tells whether the scene may reach the gateway.
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("written");

        const QStringList one{u"101"_s};
        const QStringList two{u"101"_s, u"102"_s};
        QTest::newRow("no change: closes at once")
            << one << false << QString() << u"SceneOverviewRoute"_s << false;
        QTest::newRow("tap outside: page and change stay")
            << one << true << u"outside"_s << u"SceneConfigurationRoute"_s << false;
        QTest::newRow("Discard: closes, writes nothing")
            << one << true << u"SaveReminderDialogCancelButton"_s << u"SceneOverviewRoute"_s
            << false;
        QTest::newRow("Save, one group: closes and writes")
            << one << true << u"SaveReminderDialogSaveButton"_s << u"SceneOverviewRoute"_s << true;
        QTest::newRow("Save, two groups: writes, then the transfer page")
            << two << true << u"SaveReminderDialogSaveButton"_s
            << u"TransferSceneConfigurationRoute"_s << true;
        QTest::newRow("app bar Save, one group: stays, Save disabled")
            << one << true << u"SceneConfigurationSaveButton"_s << u"SceneConfigurationRoute"_s
            << true;
    }

    void leaving()
    {
        QFETCH(QStringList, groups);
        QFETCH(bool, changed);
        QFETCH(QString, choice);
        QFETCH(QString, top);
        QFETCH(bool, written);

        test::SceneScreens screens;
        screens.assign(u"201"_s, groups);
        auto *page = openConfiguration(screens, u"201"_s, u"101"_s);
        QVERIFY(page != nullptr);
        closeHints(screens);
        screens.click(u"SceneConfigurationTabBrightness"_s);
        closeHints(screens);
        // Cleared before the change is made, so that the writes counted at the end can only come
        // from this row's change and choice.
        screens.session.standIn->clearRequestLog();
        if (changed) {
            auto *toggle = screens.find<presentation::QvToggleSwitch>(u"LightControlOnOffSwitch"_s);
            toggle->control()->click();
            // The step back asks for confirmation only when there is a change, so the holder has
            // to know of it before the button is clicked.
            QVERIFY(test::runUntil([&] { return page->holder()->state().configurationChanged; }));
        }

        if (choice == u"SceneConfigurationSaveButton"_s) {
            screens.click(choice);
        } else {
            screens.click(u"AppBarBackButton"_s);
            if (!choice.isEmpty()) {
                QVERIFY(screens.waitFor(u"SaveReminderDialogSaveButton"_s));
                if (choice == u"outside"_s) {
                    // A point 3 pixels from the corner of the topmost route lies beside the
                    // dialog, so the click dismisses the reminder without choosing either of its
                    // buttons.
                    QTest::mouseClick(screens.window.host->topRoute(), Qt::LeftButton, {}, {3, 3});
                    presentation::test::OverlayTestWindow::settle();
                } else {
                    screens.click(choice);
                }
            }
        }
        // The loading overlay of a save is gone once it has finished.
        QVERIFY(test::runUntil([&] {
            // Settles the writes on every pass, since a save may still be sending while the route
            // has already changed. The comparison covers both kinds of row: with "written" true
            // the list must have entries, with false it must be empty.
            screens.settleWrites();
            return screens.router->routeNames().last() == top
                   && (sceneWrites(screens).isEmpty() != written)
                   && !screens.window.host->isLoaderVisible();
        }));
        // The page is read only in rows that leave its route in place. After Discard, or Save from
        // the reminder with one group, the route has been closed and the pointer must not be used.
        if (choice == u"outside"_s) {
            QVERIFY(page->holder()->state().configurationChanged);
        }
        if (choice == u"SceneConfigurationSaveButton"_s) {
            QVERIFY(test::runUntil([&] { return !page->holder()->state().configurationChanged; }));
            // With nothing left to save the button loses its action, which is how this button is
            // disabled.
            QVERIFY(!screens.find<presentation::QvButton>(choice)->hasAction());
        }
    }

    void numberFieldsApplyOnlyWholeMinutes()
    {
        // Hall's motion sensor lets it detect presence: the settings can be
        // operated once presence detection is on.
        test::SceneScreens screens(hallWithSensor("21", "motionsensor", "Hall PIR"));
        screens.assign(u"201"_s, {u"101"_s});
        openConfiguration(screens, u"201"_s, u"101"_s);
        closeHints(screens);
        auto *tab = screens.find<presentation::TabPresenceDetection>(u"TabPresenceDetection"_s);
        QVERIFY(tab->holder()->state().groupSupportsPresenceDetection);
        // Clicked only when detection is off, because the click flips the switch and would
        // otherwise turn it off.
        if (!tab->holder()->state().motionControlActive) {
            screens.click(u"PresenceDetectionOnOffSwitch"_s);
        }
        QVERIFY(tab->holder()->state().motionControlActive);

        // Both modes carry the same item key.
        auto *mode =
            screens.find<presentation::QvBorderedDropdownFrame>(u"PresenceDetectionModeDropDown"_s)
                ->field();
        QTest::mouseClick(mode, Qt::LeftButton);
        QVERIFY(mode->menu() != nullptr);
        const QList<QAction *> modes =
            mode->menu()->findChildren<QAction *>(u"PresenceDetectionModeDropDownItem"_s);
        QCOMPARE(modes.size(), 2);
        // The two entries share one object name, so the mode is chosen by position: the second is
        // the half-automatic one. Triggering an action from code does not close its menu, hence
        // the explicit close before the events are settled.
        modes.at(1)->trigger();
        mode->menu()->close();
        presentation::test::OverlayTestWindow::settle();
        QVERIFY(tab->holder()->state().motionControlAutomaticMode == domain::AutomaticMode::half);

        auto *delay =
            screens.find<presentation::SizedTextField>(u"PresenceDetectionFollowUpTime"_s)->field();
        // The delay is kept between 1 and 60 minutes, and this field shows the corrected number at
        // once: 0 becomes 1 and 75 becomes 60 without Enter. The minimum dimming field behaves
        // differently and keeps the typed digits until the entry is done.
        typeInto(delay, u"0"_s);
        QCOMPARE(delay->text(), u"1"_s);
        QCOMPARE(tab->holder()->state().motionControlShutOffDelayInMinutes, 1);
        typeInto(delay, u"75"_s);
        QCOMPARE(delay->text(), u"60"_s);
        QCOMPARE(tab->holder()->state().motionControlShutOffDelayInMinutes, 60);
        // A cleared field changes nothing.
        typeInto(delay, QString());
        QCOMPARE(tab->holder()->state().motionControlShutOffDelayInMinutes, 60);
    }

    void extendedDaylightParameters()
    {
        test::SceneScreens screens(harvestingSite());
        const auto holder = openExtendedParameters(screens);
        // The factor can be operated only with the correction on.
        holder->updateDynamicValueCorrectionOnOff(true);
        presentation::test::OverlayTestWindow::settle();
        auto *factor =
            screens.find<presentation::SizedTextField>(u"CorrectionFactorField"_s)->field();
        // The stored correction 50 shows as 60; 100 stores 10, 0 stores 110.
        QCOMPARE(factor->text(), u"60"_s);
        // Field and store run in opposite directions and add up to 110: the stored 50 is shown as
        // 60, typing 100 stores 10 and typing 0 stores 110. The holder is checked after both ends,
        // so a conversion that only fits the middle would be noticed.
        typeInto(factor, u"100"_s);
        QCOMPARE(holder->state().dynamicCorrectionValue, 10);
        typeInto(factor, u"0"_s);
        QCOMPARE(holder->state().dynamicCorrectionValue, 110);
        // Harvesting is on but nothing has been calibrated, so there is no base target value and
        // the field shows a dash instead of a number.
        QCOMPARE(
            screens.find<presentation::SizedTextField>(u"BaseTargetValueField"_s)->field()->text(),
            u"-"_s);

        // "May switch off" off: the minimum level, which is DALI 85 at least.
        domain::Brightness::setType(domain::BrightnessType::dali);
        holder->updateShutOffDelayOnOff(false);
        // Level 1 lies below the lowest level the field may show. The wait that follows expects
        // 85, so a level set from code is raised too and not only one that is typed.
        holder->updateMinDimLevel(1);
        QVERIFY(screens.waitFor(u"MinimumDimmingValueField"_s));
        auto *minimum = screens.find<presentation::SizedTextField>(u"MinimumDimmingValueField"_s);
        QVERIFY2(test::runUntil([&] { return minimum->field()->text() == u"85"_s; }),
                 qPrintable(minimum->field()->text()));
        typeInto(minimum->field(), u"40"_s);
        // Holder and field differ on purpose while the entry is open: the stored level is already
        // raised to 85, but the field still reads 40. Return ends the entry, and only then does
        // the field take over the stored 85.
        QCOMPARE(holder->state().minDimLevel, domain::Brightness(85));
        QCOMPARE(minimum->field()->text(), u"40"_s);
        QTest::keyClick(minimum->field()->lineEdit(), Qt::Key_Return);
        QCOMPARE(minimum->field()->text(), u"85"_s);
        // Back to the scale the other tests expect, since it applies to the whole process.
        domain::Brightness::setType(domain::BrightnessType::perceivedBrightness);
    }

    void minimumDimmingKeepsWhatIsTyped_data()
    {
        // "storedDali" and "expectedDali" are DALI levels in every row, while "typed" is a number
        // on the row's own scale. On the DALI scale 150 therefore stores 150, whereas 98 percent
        // light output has to be converted before it can be compared.
        QTest::addColumn<domain::BrightnessType>("scale");
        QTest::addColumn<int>("storedDali");
        QTest::addColumn<QString>("typed");
        // Enter, or else a click into another field.
        QTest::addColumn<bool>("byEnter");
        // The rows cover both ways of ending an entry and all three scales. Typing 40 on the DALI
        // scale is expected to end at 85, the lowest level; the percent rows take their expected
        // level from the domain's own conversion, so a change of the curve does not break them.
        QTest::addColumn<int>("expectedDali");
        // Refilled from the clamped level between the keys, "150" went
        // "1" -> "85" -> "855" -> "254".
        QTest::newRow("DALI 150 over 120, Enter")
            << domain::BrightnessType::dali << 120 << u"150"_s << true << 150;
        QTest::newRow("DALI below the lowest level, click elsewhere")
            << domain::BrightnessType::dali << 120 << u"40"_s << false << 85;
        QTest::newRow("light output 98, click elsewhere")
            << domain::BrightnessType::lightOutput << 200 << u"98"_s << false
            << domain::Brightness::daliOfLightOutputPercent(98);
        QTest::newRow("perceived 55, Enter")
            << domain::BrightnessType::perceivedBrightness << 200 << u"55"_s << true
            << domain::Brightness::daliOfPerceivedPercent(55);
    }

    // Each key stores a valid level at once, but the digits stay as typed
    // until the entry is done; then the field shows the stored level.
    void minimumDimmingKeepsWhatIsTyped()
    {
        QFETCH(domain::BrightnessType, scale);
        QFETCH(int, storedDali);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(int, expectedDali);
        // Set before the screens are built, so that the field starts out on this scale and the
        // level put in below is read on it.
        domain::Brightness::setType(scale);
        // Runs on an early return from a failed check as well. It is declared before the screens
        // and therefore runs after they are destroyed, so no living widget sees the scale change.
        const auto restoreScale = qScopeGuard(
            [] { domain::Brightness::setType(domain::BrightnessType::perceivedBrightness); });
        test::SceneScreens screens(harvestingSite());
        const auto holder = openExtendedParameters(screens);
        holder->updateShutOffDelayOnOff(false);
        // The holder takes the level on the current scale, so the DALI number is converted first:
        // 120 stays 120 on the DALI scale but becomes a percentage on the other two.
        holder->updateMinDimLevel(domain::Brightness(storedDali).value());
        QVERIFY(screens.waitFor(u"MinimumDimmingValueField"_s));
        auto *field =
            screens.find<presentation::SizedTextField>(u"MinimumDimmingValueField"_s)->field();
        const QString storedText = QString::number(holder->state().minDimLevel->value());
        // Typing starts only once the stored level has reached the field. A late refill would
        // otherwise fall between the keys and look like the very overwriting this test is meant to
        // catch.
        QVERIFY(test::runUntil([&] { return field->text() == storedText; }));

        // Called before the first key and after each one. For "150" the field must read "", "1",
        // "15" and "150" in turn, while the holder already has a level within the DALI limits at
        // each of the three digits. The emptied field is checked for its text only, as no level
        // has been typed yet. A failed check leaves the lambda, not the test.
        typeInto(field, typed, [&](qsizetype keys) {
            QCOMPARE(field->text(), typed.left(keys));
            if (keys == 0) {
                return;
            }
            QVERIFY(holder->state().minDimLevel.has_value());
            const int dali = holder->state().minDimLevel->daliValue();
            QVERIFY2(dali >= domain::Brightness::kMinDali && dali <= domain::Brightness::kMaxDali,
                     qPrintable(QString::number(dali)));
        });
        QvLineEdit *edit = field->lineEdit();
        // Checked before the entry is ended and again afterwards: the last key has already stored
        // the final level, and Enter or the loss of focus may only change the text in the field.
        QCOMPARE(holder->state().minDimLevel, domain::Brightness(expectedDali));

        if (byEnter) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            QTest::mouseClick(screens.find<presentation::SizedTextField>(u"BaseTargetValueField"_s)
                                  ->field()
                                  ->lineEdit(),
                              Qt::LeftButton);
        }
        presentation::test::OverlayTestWindow::settle();
        // Enter leaves the focus in the field and the click takes it away. The field must
        // therefore show the stored level in both cases, not only when it loses the focus.
        QCOMPARE(edit->hasFocus(), byEnter);
        QCOMPARE(holder->state().minDimLevel, domain::Brightness(expectedDali));
        // The text is on the row's scale, so the expected level is converted back: the DALI row
        // that typed 40 ends with "85", a percent row with its percentage.
        QCOMPARE(field->text(), QString::number(domain::Brightness(expectedDali).value()));
    }

    void brightnessTab()
    {
        // Hall's light sensor lets it harvest daylight.
        test::SceneScreens screens(hallWithSensor("22", "lightsensor", "Hall lux"));
        openTab(screens, u"101"_s, u"SceneConfigurationTabBrightness"_s);
        auto *tab = screens.find<presentation::TabBrightness>(u"TabBrightness"_s);
        const auto holder = tab->holder();
        QVERIFY(holder->state().supportsAutomaticBrightness);
        const auto flip = [&](const QString &name) {
            screens.find<presentation::QvToggleSwitch>(name)->control()->click();
        };
        // The button may be missing or merely hidden, and both count as not shown.
        const auto calibrationShown = [&] {
            auto *button = screens.find(u"LightControlCalibrationButton"_s);
            return button && button->isVisible();
        };
        if (!holder->state().isOn) {
            flip(u"LightControlOnOffSwitch"_s);
        }
        // The switch for daylight harvesting can be operated only while the group is on, and it
        // becomes enabled through a state of the holder, so a click straight after switching on
        // could be lost.
        QVERIFY(test::runUntil([&] {
            return screens.find<presentation::QvToggleSwitch>(u"LightControlNoFixedValueSwitch"_s)
                ->control()
                ->isEnabled();
        }));
        QVERIFY(!calibrationShown());

        // Daylight harvesting on: the calibration takes the sensor's value as setpoint.
        flip(u"LightControlNoFixedValueSwitch"_s);
        QVERIFY(test::runUntil(calibrationShown));
        QVERIFY(holder->state().enableAutomaticBrightness);
        // There must be no setpoint yet; otherwise the wait after the calibration would succeed
        // even if the calibration did nothing.
        QVERIFY(!holder->state().baseTargetValue.has_value());
        screens.click(u"LightControlCalibrationButton"_s);
        QVERIFY(test::runUntil([&] { return holder->state().baseTargetValue.has_value(); }));

        // Switched off: daylight harvesting goes too, the slider rests, the
        // lights go off at once and the scene waits for Save.
        screens.session.standIn->clearRequestLog();
        flip(u"LightControlOnOffSwitch"_s);
        QVERIFY(test::runUntil([&] { return !calibrationShown(); }));
        QVERIFY(!holder->state().isOn);
        QVERIFY(!holder->state().enableAutomaticBrightness);
        QVERIFY(test::runUntil([&] {
            auto *slider =
                screens.find<presentation::QvLightParameterSlider>(u"BrightnessSlider"_s);
            return slider && !slider->track()->isEnabled();
        }));
        QVERIFY(test::runUntil([&] { return !screens.writesTo(u"groups/101/onoff"_s).isEmpty(); }));
        // Checked only after the group's own switch-off has reached the gateway, so the empty list
        // means that the scene was left alone and not that no request had arrived yet.
        QVERIFY(sceneWrites(screens).isEmpty());
    }

    void colourTemperatureTab()
    {
        // Office's luminaire is tunable white.
        nlohmann::ordered_json site = test::sceneSite();
        // The site names the luminaire's type in three places: in the group's device list, in the
        // device itself and in the list of all devices. They are changed together so that the site
        // agrees with itself whichever one is read.
        site["rest/devices/lights/groups/102"]["devices"][0]["type"] = "wwcwlight";
        site["rest/devices/lights/12"]["type"] = "wwcwlight";
        site["rest/devices/lights"]["devices"][1]["type"] = "wwcwlight";
        test::SceneScreens screens(site);
        openTab(screens, u"102"_s, u"SceneConfigurationTabColorTemp"_s);
        auto *tab = screens.find<presentation::TabColorTemperature>(u"TabColorTemperature"_s);
        QVERIFY(tab != nullptr);
        const auto holder = tab->holder();
        QVERIFY(holder->state().hasColorTemperature);
        // Climbs from the widget through its parents to the nearest shimmer, or returns null if
        // there is none. The cast on the last line gives both return statements the same type,
        // which a lambda without a declared return type needs.
        const auto shimmerAround = [](QWidget *widget) {
            for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
                if (auto *shimmer = qobject_cast<presentation::QvShimmer *>(up)) {
                    return shimmer;
                }
            }
            return static_cast<presentation::QvShimmer *>(nullptr);
        };
        auto *picture = shimmerAround(tab->findChild<presentation::HclCurvePicture *>());
        const auto slider = [&] {
            return screens.find<presentation::QvLightParameterSlider>(u"ColorTemperatureSlider"_s);
        };
        // The shimmer's loading state serves here as the sign of a resting control. With a fixed
        // colour temperature the slider is active and the curve rests; switching to the curve
        // below swaps the two.
        QVERIFY(!shimmerAround(slider())->isLoading());
        QVERIFY(picture->isLoading());

        // A position between two steps is rounded down to a step of 50; the
        // lights show it at once, the scene only with Save.
        screens.session.standIn->clearRequestLog();
        QSlider *track = slider()->track();
        // Pressing, moving and releasing the handle from code takes the slider through the same
        // signals as a drag. The position 3130 lies between 3100 and 3150 and is expected to end
        // at 3100.
        track->setSliderDown(true);
        track->setValue(3130);
        track->setSliderDown(false);
        // The screens run on the session's clock and not on real time, so the time for passing on
        // the new value is granted here, before the wait.
        screens.session.clock.advance(std::chrono::milliseconds(20));
        QVERIFY(test::runUntil([&] { return holder->state().colorTemperatureValue == 3100; }));
        QVERIFY(test::runUntil(
            [&] { return !screens.writesTo(u"groups/102/colorcontrol"_s).isEmpty(); }));
        QVERIFY(sceneWrites(screens).isEmpty());

        // The HCL curve: the slider rests, the picture is shown in full, and
        // the lights keep the value the slider shows.
        screens.session.standIn->clearRequestLog();
        screens.find<presentation::QvToggleSwitch>(u"ColorControlOnOffSwitch"_s)
            ->control()
            ->click();
        // The slider is looked up again on each pass, and its shimmer with it, so the wait does
        // not hold on to a widget from before the switch.
        QVERIFY(test::runUntil([&] { return shimmerAround(slider())->isLoading(); }));
        QVERIFY(holder->state().useHclCurve);
        QVERIFY(!picture->isLoading());
        // Choosing the curve must not replace the fixed value: 3100 is still held, and the write
        // awaited next is a new one because the log was cleared just before the switch.
        QCOMPARE(holder->state().colorTemperatureValue, 3100);
        QVERIFY(test::runUntil(
            [&] { return !screens.writesTo(u"groups/102/colorcontrol"_s).isEmpty(); }));
    }

    void olderFirmwareLocksTheExtendedParameters_data()
    {
        // The two rows stand on either side of the limit: 1.15.1 is the last version in this table
        // that is locked and 1.15.2 the first that is open. Both carry "-rc0", so the suffix plays
        // no part in the difference.
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("locked");
        QTest::newRow("1.15.1") << u"1.15.1-rc0"_s << true;
        QTest::newRow("1.15.2") << u"1.15.2-rc0"_s << false;
    }

    void olderFirmwareLocksTheExtendedParameters()
    {
        QFETCH(QString, version);
        QFETCH(bool, locked);
        test::SceneScreens screens;
        screens.assign(u"201"_s, {u"101"_s});
        // Builds the brightness tab alone, without router or page, so that the firmware version
        // comes straight from the row and not from the site. The preview does nothing here, since
        // no light has to react.
        presentation::SceneScreenSources sources =
            app::sceneScreenSources(screens.session.registry, *screens.context);
        auto holder = sources.makeBrightness(screens.scene(u"201"_s), screens.group(u"101"_s));
        presentation::TabBrightness tab(
            holder,
            presentation::SceneTabContext{
                .preferences = sources.preferences,
                .groups = sources.groups,
                .preview = [](domain::LightParameter) {},
                .gatewayFirmware =
                    [version] {
                        return std::optional(domain::FirmwareVersion::parse(
                            version, domain::FirmwareEdition::premium));
                    },
                .clock = &screens.session.clock,
            },
            *screens.session.get<l10n::AppLocalizations>());
        auto *wrapper = tab.findChild<presentation::MandatoryUpdateWrapper *>();
        QVERIFY(wrapper != nullptr);
        QCOMPARE(wrapper->showsBadge(), locked);
        // No page owns this holder, so the test closes it itself and lets the closing run to its
        // end while the tab, the session and its clock still exist.
        test::runTask(holder->close());
    }

    void hintsFollowEachOther()
    {
        // Office without luminaires: no on/off, no dimming, no motion sensor.
        nlohmann::ordered_json site = test::sceneSite();
        // The device list and the count are changed together so that the group does not announce
        // luminaires it no longer lists.
        site["rest/devices/lights/groups/102"]["devices"] = nlohmann::ordered_json::array();
        site["rest/devices/lights/groups/102"]["deviceCount"] = 0;
        test::SceneScreens screens(site);
        screens.assign(u"201"_s, {u"102"_s});
        const auto texts = screens.session.get<l10n::AppLocalizations>();
        openConfiguration(screens, u"201"_s, u"102"_s);
        // Gives an empty text while no dialog is open. The waits below can therefore run across
        // the moment between two hints, when the first has closed and the second is not there yet.
        const auto hintText = [&] {
            auto *text = screens.find<presentation::QvLabel>(u"QvDialogSubitle"_s);
            return text ? text->text() : QString();
        };
        QVERIFY(test::runUntil([&] {
            return hintText()
                   == texts
                          ->scene_configuration_tab_presence_detection_hint_missing_onoff_light_text();
        }));
        // Ticking the box stores the preference; the motion-sensor hint follows.
        screens.click(u"QvHintDialogDontShowAgainCheckbox"_s);
        screens.click(u"QvDialogConfirm"_s);
        QVERIFY(test::runUntil([&] {
            return hintText()
                   == texts->scene_configuration_tab_presence_detection_hint_missing_input_text();
        }));
        screens.click(u"QvDialogConfirm"_s);
        const auto preferences = screens.session.get<application::ScenePreferences>();
        // The two answers must be kept apart: the first hint was confirmed with the box ticked and
        // stays away from now on, the second was confirmed without it and may be shown again.
        QVERIFY(!preferences->shouldShowPresenceDetectionMissingOnOffLightHint());
        QVERIFY(preferences->shouldShowPresenceDetectionMissingInputHint());
        // All three tabs carry the badge.
        for (const QString &name :
             {u"SceneConfigurationTabPresenceDetection"_s, u"SceneConfigurationTabBrightness"_s,
              u"SceneConfigurationTabColorTemp"_s}) {
            // The search starts at each tab's own widget, so a single badge somewhere on the page
            // cannot count for all three.
            QVERIFY(screens.find(name)->findChild<QWidget *>(u"QvTabErrorBadge"_s) != nullptr);
        }
    }

    // The tabs are built again after a save while the transfer page covers
    // them: their hints wait for the page to be shown again instead of
    // opening over the transfer page or whatever screen follows.
    void hintsOfACoveredPageWaitUntilItIsShown()
    {
        test::SceneScreens screens;
        auto *page = saveToTheTransferPage(screens);
        QVERIFY(page != nullptr);
        const auto hintOpen = [&] {
            return screens.find(u"QvHintDialogDontShowAgainCheckbox"_s) != nullptr;
        };
        // The tabs are rebuilt by the save, so the check for hints means something only once the
        // save is through: no change is left and the loading overlay is gone.
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return !page->holder()->state().configurationChanged
                   && !screens.window.host->isLoaderVisible();
        }));
        // A hint that wrongly opens does so through the event loop. Flushing the events first
        // gives it the chance to appear before its absence is checked.
        test::flushEvents();
        QVERIFY2(!hintOpen(), "no hint over the transfer page");

        screens.click(u"AppBarBackButton"_s);
        QVERIFY(test::runUntil(
            [&] { return screens.router->routeNames().last() == u"SceneConfigurationRoute"_s; }));
        test::flushEvents();
        // Back on the page the waiting hints may open now, and they would cover the back button.
        // As the change has been saved, the next step back leaves without the reminder.
        closeHints(screens);
        screens.click(u"AppBarBackButton"_s);
        QVERIFY(test::runUntil(
            [&] { return screens.router->routeNames().last() != u"SceneConfigurationRoute"_s; }));
        test::flushEvents();
        QVERIFY2(!hintOpen(), "no hint once the page is left");
    }

    void releasedWhileSaving()
    {
        test::SceneScreens screens;
        screens.assign(u"201"_s, {u"101"_s});
        auto *page = openConfiguration(screens, u"201"_s, u"101"_s);
        QVERIFY(switchOnInTheBrightnessTab(screens, page));
        screens.session.standIn->clearRequestLog();
        // Each answer is held back for 100 ms, which keeps the save under way long enough to see
        // the saving state and to close the page in the middle of it.
        screens.session.standIn->setResponseDelay(std::chrono::milliseconds(100));
        screens.click(u"SceneConfigurationSaveButton"_s);
        // While the save runs the tabs are blocked and say so.
        QVERIFY(page->holder()->state().isSaving);
        QVERIFY(screens.find(u"SceneConfigurationSavingNote"_s)->isVisible());
        // Closes the page while its save is running. The page pointer must not be used after this;
        // what follows looks only at the gateway's log and at the window.
        screens.router->pop();
        presentation::test::OverlayTestWindow::settle();
        // The save has to outlive its page: the write still reaches the gateway, and the loading
        // overlay is taken away although the page that started the save is gone.
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return !sceneWrites(screens).isEmpty() && !screens.window.host->isLoaderVisible();
        }));
        screens.session.standIn->setResponseDelay(std::chrono::milliseconds(0));
    }

    void transferWritesTheChosenGroupsOnly_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("Save: the other group takes the change") << true;
        QTest::newRow("back: nothing is transferred") << false;
    }

    void transferWritesTheChosenGroupsOnly()
    {
        QFETCH(bool, saved);
        test::SceneScreens screens;
        auto *page = saveToTheTransferPage(screens);
        QVERIFY(page != nullptr);
        // The table of changes may be filled after the page has opened, so both the tile and a
        // value are awaited before any position is measured.
        QVERIFY(test::runUntil([&] {
            auto *value = screens.find<presentation::QvLabel>(u"ChangedParameterValue"_s);
            return value != nullptr && screens.find(u"ChangedParameterTile"_s) != nullptr;
        }));
        // The group tile's texts start and end where the table's do.
        auto *header = screens.find<QWidget>(u"ChangedParameterHeader"_s);
        QVERIFY(header);
        // Searched inside the header, because the value label's object name is not proof enough of
        // which row it belongs to. The comparison has to be made with the column titles.
        auto *parameter = header->findChild<presentation::QvLabel *>(u"ChangedParameterLabel"_s);
        auto *newValue = header->findChild<presentation::QvLabel *>(u"ChangedParameterValue"_s);
        auto *names = screens.find<presentation::QvLabel>(u"AdoptSettingsToOtherGroupsNames"_s);
        QVERIFY(parameter && newValue && names);
        // The labels sit in different parents, so their own x positions cannot be compared. Both
        // are mapped to the window: x 0 gives the left edge, x equal to the width gives the right
        // edge.
        const auto inWindow = [](const QWidget *widget, int x) {
            return widget->mapTo(widget->window(), QPoint(x, 0)).x();
        };
        QCOMPARE(inWindow(names, 0), inWindow(parameter, 0));
        QCOMPARE(inWindow(names, names->width()), inWindow(newValue, newValue->width()));

        // The saved group stays chosen and cannot be taken out; Office is added.
        screens.click(u"AdoptSettingsToOtherGroupsSelectGroupsButton"_s);
        QVERIFY(screens.waitFor(u"SelectedOutputTile_1"_s));
        // The first tile is Hall, the group just saved, and clicking it must have no effect; the
        // second adds Office. The text "Hall, Office" awaited below proves both at once, as a Hall
        // that could be taken out would leave "Office" alone.
        screens.click(u"SelectedOutputTile_0"_s);
        screens.click(u"SelectedOutputTile_1"_s);
        screens.click(u"SideSheetCloseButton"_s);
        QVERIFY(test::runUntil([&] {
            auto *names = screens.find<presentation::QvLabel>(u"AdoptSettingsToOtherGroupsNames"_s);
            return names && names->text() == u"Hall, Office"_s;
        }));

        // Hall's own save is still in the log. Without clearing it, the check that Hall is not
        // written a second time would fail and the one for the step back would find old writes.
        screens.session.standIn->clearRequestLog();
        screens.click(saved ? u"AdoptSettingsToOtherGroupsSaveButton"_s : u"AppBarBackButton"_s);
        QVERIFY(test::runUntil(
            [&] { return screens.router->routeNames().last() == u"SceneConfigurationRoute"_s; }));
        if (!saved) {
            // After the step back the change is still held in the page's transfer state. That is
            // awaited and the events are flushed before the log is read, so a transfer started by
            // mistake would show up.
            QVERIFY(test::runUntil(
                [&] { return page->transfer()->state().transferSceneConfiguration.has_value(); }));
            test::flushEvents();
            QVERIFY(sceneWrites(screens).isEmpty());
            return;
        }
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return !screens.writesTo(u"rest/devices/lights/groups/102"_s)
                        .filter(u"\"scene\""_s)
                        .isEmpty();
        }));
        // Hall received the change with its own save, so the transfer must write to Office only.
        QVERIFY(
            screens.writesTo(u"rest/devices/lights/groups/101"_s).filter(u"\"scene\""_s).isEmpty());
    }

    // The group choice came back to a page no longer shown and was still
    // handed to the transfer holder.
    void groupChoiceClosedAfterTheTransferPageWentChangesNothing()
    {
        test::SceneScreens screens;
        auto *page = saveToTheTransferPage(screens);
        QVERIFY(page != nullptr);
        screens.click(u"AdoptSettingsToOtherGroupsSelectGroupsButton"_s);
        QVERIFY(screens.waitFor(u"SelectedOutputTile_1"_s));
        screens.click(u"SelectedOutputTile_1"_s);
        // Taken while the sheet is still open, after Office was ticked. The tick belongs to the
        // sheet at this point, and closing the sheet is what would hand it on.
        const auto before = page->transfer()->state().selectedGroups;

        // Closes the transfer page with the choice still open. The transfer state belongs to the
        // configuration page beneath, so it can still be read afterwards.
        QVERIFY(screens.router->pop());
        presentation::test::OverlayTestWindow::settle();
        QCOMPARE(screens.router->routeNames().last(), u"SceneConfigurationRoute"_s);
        // The sheet may have gone together with the page or may still be open. If it is open, it
        // is closed by its button, the way that normally delivers the choice, and the selection
        // must stay as it was in either case.
        if (screens.find(u"SideSheetCloseButton"_s) != nullptr) {
            screens.click(u"SideSheetCloseButton"_s);
        }
        test::flushEvents();
        QVERIFY(page->transfer()->state().selectedGroups == before);
    }
};

QTEST_MAIN(TestSceneConfigurationPage)
#include "tst_scene_configuration_page.moc"
