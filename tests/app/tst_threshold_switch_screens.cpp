// The twilight-switch details page and both forms of its light-sensor
// selection on their real widgets with the real holders against the
// stand-in: the values and the save rule, the value fields' input, the
// scene choice that leaves out the other side's scene, and clearing the
// sensor in the side sheet (drops it) and on the floor-plan page (keeps it).

#include "automation_screens.h"

#include "app/routes/automation_routes.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/selection/selection_cubits.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "presentation/automation/sensor_selection_floor_plan_page.h"
#include "presentation/automation/sensor_selection_tile.h"
#include "presentation/automation/threshold_switch_details_page.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/qv_text_input_form_field.h"

#include <QLineEdit>
#include <QVariantAnimation>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::ThresholdSwitchDetailsCubit;
using domain::LightSensorType;

namespace {

// Holds the details page together with the holders it works on, so a test can act on the widgets
// and read the outcome in details->state(). The constructor loads the devices and waits for both
// the assigned sensor and the scene states before it returns, so a test starts from a filled page.
// The request log is cleared last, which leaves out the requests of that start.
struct SwitchPage : test::ScreenSession
{
    SwitchPage()
    {
        details =
            session.registry.getWithParams<ThresholdSwitchDetailsCubit, domain::ThresholdSwitch>(
                session.thresholdSwitch);
        // Takes the details holder that the page gets too, so a sensor chosen in either selection
        // form ends up in the state the tests read.
        sensorSelection = app::sensorSelectionSources(session.registry, context, details);
        physicalDevices = sensorSelection.physicalDevices;
        test::runTask(physicalDevices->getDevices());
        scenes = session.get<application::GetScenesCubit>();
        page = show(new presentation::ThresholdSwitchDetailsPage(
            presentation::ThresholdSwitchDetailsSources{
                .sensorSelection = sensorSelection,
                .selectedScenes = session.get<application::SelectedScenesCubit>(),
                .scenes = scenes,
                .openScenes = {},
                .page = context.sources(),
                .errorDialogs = &context.errorDialogs(),
            },
            texts()));
        // Sensor and scenes load independently of each other, so both are awaited. With only one
        // of them there, the sensor button or the scene button could still be without its text
        // when a test compares it.
        test::runUntil([&] {
            return details->state().assignedSensor.has_value()
                   && scenes->state().status == application::GetScenesStatus::sceneStatesAvailable;
        });
        test::flushEvents();
        session.standIn->clearRequestLog();
    }
    // The page goes first because it works on the holders closed after it. The closing tasks run
    // to their end here, while the session of the base class still exists. A page that a test has
    // deleted and set to null is fine, as deleting null does nothing.
    ~SwitchPage()
    {
        delete page;
        test::runTask(details->close());
        test::runTask(scenes->close());
        test::runTask(sensorSelection.groups->close());
    }

    // Reads the first line edit inside the named widget. A missing widget gives the same empty
    // text as an empty field, so only a comparison with a non-empty text also proves that the
    // field is there.
    QString fieldText(const QString &name) const
    {
        QWidget *field = find(name);
        const auto *edit = field ? field->findChild<QLineEdit *>() : nullptr;
        return edit ? edit->text() : QString();
    }

    /// Types into a value field and leaves it.
    void enterValue(const QString &name, const QString &text)
    {
        // The old text is selected first, so the typed text replaces it instead of being added to
        // it. Return ends the input, and the flush lets the holder take the value before the
        // caller reads the state. A failing QVERIFY leaves only this helper, not the test that
        // called it.
        auto *field = find<presentation::QvTextInputField>(name);
        QVERIFY(field != nullptr);
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), text);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        test::flushEvents();
    }

    /// The key of the sensor tile of the product, or the empty text.
    QString tileOf(const QString &product) const
    {
        // Tries the keys 0, 1, 2 and so on until one has no widget, so it relies on tiles numbered
        // without a gap. With two tiles and an unknown product, key 2 finds nothing and the empty
        // text is returned. The key is handed back rather than the widget because click() takes a
        // key.
        for (int index = 0;; ++index) {
            const QString key = u"SensorSelectionTile_%1"_s.arg(index);
            const QWidget *tile = find(key);
            if (tile == nullptr) {
                return {};
            }
            const auto *title =
                tile->findChild<presentation::QvLabel *>(u"SensorSelectionTileTitle"_s);
            if (title && title->text() == product) {
                return key;
            }
        }
    }

    // Reads from the button whether it has an action, which is how the page turns saving on and
    // off. The page must be shown, as the button is used without a null check.
    bool saveActive() const
    {
        return find<presentation::QvButton>(u"ThresholdSwitchSaveButton"_s)->hasAction();
    }

    // Keeps the logged writes whose text contains the path of this switch. The match is on any
    // part of the entry, so a DELETE of the switch is kept as well as a changed configuration.
    QStringList moduleWrites() const
    {
        return session.writes().filter(u"rest/devices/taskmodules/"_s
                                       + session.thresholdSwitch.id());
    }

    std::shared_ptr<ThresholdSwitchDetailsCubit> details;
    std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices;
    std::shared_ptr<application::GetScenesCubit> scenes;
    presentation::SensorSelectionSources sensorSelection;
    // Deleted by the destructor. A test that deletes the page itself has to set this to null, or
    // it would be deleted twice.
    presentation::ThresholdSwitchDetailsPage *page = nullptr;
};

// Shows the floor-plan form beside the details page, on the same sensor sources, so its choice
// reaches page.details. The tests delete the returned page themselves before the SwitchPage with
// those sources goes.
presentation::SensorSelectionFloorPlanPage *showFloorPlan(SwitchPage &page)
{
    return page.show(new presentation::SensorSelectionFloorPlanPage(
        page.sensorSelection, page.context.sources(), page.context.errorDialogs(), page.texts()));
}

/// Lets the sheet's resize run to its end, as a second of the clock would.
void finishResize(SwitchPage &page)
{
    // Moving a running animation to its full duration makes Qt end it at once, so the test need
    // not wait in real time. The handle has to be clicked before, because a stopped animation
    // would take the new time without reporting an end.
    auto *resize = page.find(u"SensorSelectionDetailsSheet"_s)
                       ->findChild<QVariantAnimation *>(u"SensorSelectionSheetResize"_s);
    QVERIFY(resize != nullptr);
    resize->setCurrentTime(resize->duration());
    presentation::test::OverlayTestWindow::settle();
}

} // namespace

// Each test builds its own SwitchPage, so no value, choice or logged request passes from one test
// to the next.
class TestThresholdSwitchScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test and every data row, when the local SwitchPage is already
    // destroyed, so work left over from it ends before the next one starts.
    void cleanup() { presentation::test::OverlayTestWindow::settle(); }

    void valuesAndTheSaveRule()
    {
        SwitchPage page;
        QVERIFY(page.session.loggedIn());
        QCOMPARE(page.fieldText(u"ThresholdSwitchSwitchOnValueTextField"_s), u"88"_s);
        QCOMPARE(page.fieldText(u"ThresholdSwitchSwitchOffValueTextField"_s), u"113"_s);
        QCOMPARE(page.fieldText(u"ThresholdSwitchSensorButton"_s), u"Orbilume Lux A"_s);
        QCOMPARE(page.fieldText(u"ThresholdSwitchSceneSwitchOnButton"_s), u"Morning"_s);
        // The loaded values are a valid pair, but nothing has been changed yet, so there is
        // nothing to save.
        QVERIFY(!page.saveActive());

        // "0" becomes 1; a fourth digit does not fit.
        page.enterValue(u"ThresholdSwitchSwitchOnValueTextField"_s, u"0"_s);
        QCOMPARE(page.details->state().turnOnValue, 1);
        page.enterValue(u"ThresholdSwitchSwitchOnValueTextField"_s, u"2015"_s);
        QCOMPARE(page.details->state().turnOnValue, 201);

        // Switch-on is 201 at this point, so 200 for switch-off puts the pair the wrong way round
        // by one. The save button is active all the same: the order of the values is checked on
        // the click, not while typing.
        page.enterValue(u"ThresholdSwitchSwitchOffValueTextField"_s, u"200"_s);
        QVERIFY(page.saveActive());
        page.click(u"ThresholdSwitchSaveButton"_s);
        QVERIFY(page.waitFor(u"ThresholdSwitchValueErrorDialog"_s) != nullptr);
        page.click(u"QvDialogConfirm"_s);
        // The refused pair must not reach the gateway, and the change stays pending so that it can
        // be corrected and saved.
        QCOMPARE(page.moduleWrites(), QStringList());
        QVERIFY(page.saveActive());

        // 200 and 200 is the limit case: equal values are accepted where 201 and 200 were not.
        // They are written as level 200 with hysteresis 0.
        page.enterValue(u"ThresholdSwitchSwitchOnValueTextField"_s, u"200"_s);
        page.click(u"ThresholdSwitchSaveButton"_s);
        // The cleared change flag is the sign that saving is over. Only then is the log read, as
        // first() needs at least one entry.
        QVERIFY(test::runUntil([&] { return !page.details->state().configChanged; }));
        QVERIFY(page.moduleWrites().first().contains(u"\"setLevel\":200.0,\"hysteresis\":0.0"_s));
        QVERIFY(!page.saveActive());
    }

    void menuRenamesAndDeletes()
    {
        SwitchPage page;
        QVERIFY(page.session.loggedIn());
        // Rename: the field starts empty; the confirmed name reaches the
        // gateway and the state.
        page.click(u"ThresholdSwitchContextMenuButton"_s);
        page.click(u"ThresholdSwitchContextRenameButton"_s);
        QVERIFY(page.overlayTexts().contains(u"Rename twilight switch"_s));
        auto *field = page.waitFor<presentation::QvTextInputField>(u"QvDialogTextField"_s);
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field->lineEdit(), u"Porch"_s);
        page.click(u"QvDialogConfirm"_s);
        // State and request are awaited one after the other, so the test does not depend on which
        // of them changes first.
        QVERIFY(test::runUntil(
            [&] { return page.details->state().thresholdSwitch.name().text() == u"Porch"_s; }));
        QVERIFY(test::runUntil(
            [&] { return !page.moduleWrites().filter(u"\"name\":\"Porch\""_s).isEmpty(); }));

        // Delete: the question for one switch; cancel keeps it, confirm removes it.
        const QString removal =
            u"DELETE rest/devices/taskmodules/"_s + page.session.thresholdSwitch.id();
        // Cancel has to come first, because confirming removes the switch the second round needs.
        // The menu is opened anew in each round, which also shows that cancelling leaves it
        // usable.
        for (const bool confirm : {false, true}) {
            page.click(u"ThresholdSwitchContextMenuButton"_s);
            page.click(u"ThresholdSwitchContextDeleteButton"_s);
            QVERIFY(page.overlayTexts().contains(u"Delete twilight switch"_s));
            QVERIFY(page.overlayTexts().contains(
                u"Are you sure that the twilight switch should be deleted?"_s));
            page.click(confirm ? u"QvDialogConfirm"_s : u"QvDialogCancel"_s);
            if (confirm) {
                QVERIFY(test::runUntil(
                    [&] { return !page.session.writes().filter(removal).isEmpty(); }));
            } else {
                // Nothing can be awaited for a request that must not come. The flush gives a
                // wrongly sent one the chance to show up before the log is checked.
                test::flushEvents();
                QVERIFY(page.session.writes().filter(removal).isEmpty());
            }
        }
    }

    void pageReleasedWhileSaving()
    {
        SwitchPage page;
        QVERIFY(page.session.loggedIn());
        // 150 lies above the loaded switch-on value of 88, so the click starts a write instead of
        // opening the error dialog.
        page.enterValue(u"ThresholdSwitchSwitchOffValueTextField"_s, u"150"_s);
        // The click goes straight to the button and the page is deleted right after it, with no
        // flush between the two, so that the page does not see the end of the save.
        QTest::mouseClick(page.find(u"ThresholdSwitchSaveButton"_s), Qt::LeftButton);
        // The page goes while the write is on its way; the write ends.
        delete page.page;
        page.page = nullptr;
        // The details holder still belongs to the fixture, so the write has to arrive although the
        // page that started it is gone. The settling afterwards lets the answer come in without a
        // page.
        QVERIFY(test::runUntil([&] { return !page.moduleWrites().isEmpty(); }));
        presentation::test::OverlayTestWindow::settle();
    }

    void sceneChoiceLeavesOutTheOtherSide()
    {
        SwitchPage page;
        QVERIFY(page.session.loggedIn());
        page.click(u"ThresholdSwitchSceneSwitchOnButton"_s);
        // Waiting for the first tile shows that the list is filled. Only then does the missing
        // second tile prove that exactly one scene is offered.
        QVERIFY(page.waitFor(u"SceneSelectionTile_0"_s) != nullptr);
        // "Evening" is the switch-off scene; the switch's own scenes are no choice.
        QVERIFY(page.find(u"SceneSelectionTile_1"_s) == nullptr);
        // Closes the selection by a press beside it, without tapping a tile, so the scene chosen
        // before is handed back as it was.
        page.window.pressBarrier();
        presentation::test::OverlayTestWindow::settle();
        // The unchanged choice counts as a change.
        QVERIFY(page.saveActive());
        QCOMPARE(page.details->state().switchOnScenes.first().name().text(), u"Morning"_s);
    }

    void sideSheetClearingDropsTheSensor()
    {
        SwitchPage page;
        QVERIFY(page.session.loggedIn());
        page.click(u"ThresholdSwitchSensorButton"_s);
        // A and B with their light sensors; the motion detector, which has
        // none to choose, is not offered.
        QVERIFY(page.waitFor(u"SensorSelectionTile_1"_s) != nullptr);
        QVERIFY(page.find(u"SensorSelectionTile_2"_s) == nullptr);
        const QString tile = page.tileOf(u"Orbilume Lux A"_s);
        QVERIFY(!tile.isEmpty());
        // Device A with its two optics, the spot one chosen.
        QVERIFY(page.find(u"SensorOptics_spot"_s) != nullptr);
        QVERIFY(page.find(u"SensorOptics_diffuse"_s) != nullptr);

        // A tap chooses the device's first sensor by name, a second one clears.
        page.click(tile);
        // The device was already chosen with its spot optics, yet the first tap does not clear it
        // but moves to diffuse, which comes before spot in the alphabet. The second tap then finds
        // the first sensor chosen and clears.
        QVERIFY(page.details->state().lightSensorType == LightSensorType::diffuse);
        page.click(tile);
        // The side sheet hands the clearing straight to the details holder. Without a sensor the
        // switch cannot be saved, although its configuration has changed.
        QVERIFY(!page.details->state().assignedSensor);
        QVERIFY(!page.saveActive());
    }

    void aLoadingSensorTileIsDimmedAndInert_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::newRow("loading: dimmed, a click does nothing") << true;
        QTest::newRow("loaded: a click chooses") << false;
    }

    void aLoadingSensorTileIsDimmedAndInert()
    {
        QFETCH(bool, loading);
        SwitchPage page;
        QVERIFY(page.session.loggedIn());
        QVERIFY(!page.physicalDevices->state().sensors.isEmpty());
        int taps = 0;
        // The tile is shown by itself, outside a selection, so the counter alone tells whether a
        // click got through. The callback refers to the local counter, and the tile is deleted
        // before that goes out of scope.
        auto *tile = page.show(new presentation::SensorSelectionTile(
            presentation::SensorSelectionTile::Options{
                .device = page.physicalDevices->state().sensors.toVector().front(),
                .lightSensors = {},
                .isLoading = loading,
                .isSelected = false,
                .optics = domain::LightSensorType::normal,
                .onTap = [&taps] { ++taps; },
                .onOpticsChanged = {},
            },
            page.texts()));
        QTest::mouseClick(tile, Qt::LeftButton);
        test::flushEvents();
        QCOMPARE(taps, loading ? 0 : 1);
        auto *shimmer = tile->findChild<presentation::QvShimmer *>();
        QVERIFY(shimmer != nullptr);
        // One comparison serves both rows: the content has to be see-through exactly when the tile
        // is loading, and enabled exactly when it is not.
        QCOMPARE(shimmer->childOpacity() < 1.0, loading);
        QCOMPARE(shimmer->child()->isEnabled(), !loading);
        delete tile;
    }

    void theHandleResizesTheSheetOverASecond()
    {
        SwitchPage page;
        QVERIFY(page.session.loggedIn());
        auto *plan = showFloorPlan(page);
        auto *sheet = page.find(u"SensorSelectionDetailsSheet"_s);
        QVERIFY(sheet != nullptr);
        // The full height of the parent is what the expanded sheet has to reach in the end.
        const int area = sheet->parentWidget()->height();
        const int collapsed = sheet->height();
        QVERIFY(collapsed < area);

        page.click(u"SensorSelectionSheetHandle"_s);
        auto *resize = sheet->findChild<QVariantAnimation *>(u"SensorSelectionSheetResize"_s);
        QCOMPARE(resize->state(), QAbstractAnimation::Running);
        // Halfway the sheet is well on its way, and only the end reports the form.
        resize->setCurrentTime(500);
        // With an area of 900 and a collapsed height of 300, the sheet must be above 600 and below
        // 900 here. A resize at even speed would stand at just 600 and fail, so the movement has
        // to be faster at its start.
        QVERIFY(sheet->height() > collapsed + (area - collapsed) / 2);
        QVERIFY(sheet->height() < area);
        QVERIFY(!plan->sheet().state().isExpanded);
        finishResize(page);
        QVERIFY(plan->sheet().state().isExpanded);
        QCOMPARE(sheet->height(), area);
        // The room the tiles leave in the tall sheet stays below them, also
        // when the filter leaves a single sensor: no tile stretches to take it.
        for (const std::size_t shown : {std::size_t(2), std::size_t(1)}) {
            // Works on a copy of the list and cuts off its tail. A round can only shorten the
            // list, which is why two sensors come before one. The size check keeps the start of
            // the erased range within the list.
            auto sensors = plan->sheet().state().sensors;
            QVERIFY(sensors.size() >= shown);
            sensors.erase(sensors.begin() + std::ptrdiff_t(shown), sensors.end());
            plan->sheet().setSensors(sensors);
            presentation::test::OverlayTestWindow::settle();
            // Counts the tile widgets that still exist below the sheet, hidden ones too, so the
            // tiles of the earlier list must be gone by now. The settling above gives them time
            // for that.
            const auto tiles = sheet->findChildren<presentation::SensorSelectionTile *>();
            QCOMPARE(std::size_t(tiles.size()), shown);
            for (const auto *tile : tiles) {
                // A tile whose height depends on its width is measured at its actual width, the
                // others by their size hint. Anything above that would be room the tile took from
                // the sheet.
                QCOMPARE(tile->height(), tile->hasHeightForWidth()
                                             ? tile->heightForWidth(tile->width())
                                             : tile->sizeHint().height());
            }
        }

        page.click(u"SensorSelectionSheetHandle"_s);
        QCOMPARE(resize->state(), QAbstractAnimation::Running);
        finishResize(page);
        QVERIFY(!plan->sheet().state().isExpanded);
        // One sensor is left now where there were at least two when the height was first measured,
        // so the collapsed height does not depend on the number of tiles.
        QCOMPARE(sheet->height(), collapsed);
        delete plan;
    }

    void floorPlanClearingKeepsTheSensor()
    {
        SwitchPage page;
        QVERIFY(page.session.loggedIn());
        auto *plan = showFloorPlan(page);
        QVERIFY(page.find(u"SensorSelectionChosenCount"_s) != nullptr);
        page.click(u"SensorSelectionSheetHandle"_s);
        finishResize(page);
        QVERIFY(plan->sheet().state().isExpanded);
        const QString tile = page.tileOf(u"Orbilume Lux A"_s);
        QVERIFY(!tile.isEmpty());
        page.click(tile);
        // The choice made on the floor plan is awaited in the details state, as it passes through
        // the plan's own sheet state first.
        QVERIFY(test::runUntil(
            [&] { return page.details->state().lightSensorType == LightSensorType::diffuse; }));
        page.click(tile);
        // Only the selection of the sheet is empty now. The flush gives the clearing time to reach
        // the details holder, which must still have its sensor afterwards, unlike with the side
        // sheet.
        QVERIFY(!plan->sheet().state().selectedSensor);
        test::flushEvents();
        QVERIFY(page.details->state().assignedSensor.has_value());
        delete plan;
    }
};

// QTEST_MAIN starts a QApplication, which the widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file, so its name has to follow the name of the source.
QTEST_MAIN(TestThresholdSwitchScreens)
#include "tst_threshold_switch_screens.moc"
