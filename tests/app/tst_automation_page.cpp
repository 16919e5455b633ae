// The automation page on its real widgets with the real holders against the
// stand-in: the schedule tiles with their scenes, selection and the menu
// sheet, deleting two schedules, the create dialog's names, the empty and
// filtered-empty tiles, the twilight-switch tab's names and delete sheet, and
// the tab by gateway firmware.

#include "automation_screens.h"

#include "application/schedules/schedule_overview_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/threshold_switches/threshold_switch_overview_cubit.h"
#include "presentation/automation/automation_overview_page.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"
#include "presentation/kit/mandatory_update_wrapper.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "support/stream_recorder.h"

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::ScheduleOverviewCubit;
using application::ScheduleOverviewState;
using application::ThresholdSwitchOverviewCubit;
using presentation::AutomationOverviewPage;

namespace {

// A logged-in session showing the whole automation page. It owns the page and both cubits, and
// notes which schedules the page asked to open. With withSchedules two schedules exist before the
// page is built; without it the schedule list starts empty.
struct AutomationPage : test::ScreenSession
{
    explicit AutomationPage(bool withSchedules = true)
    {
        if (withSchedules) {
            auto repository = session.get<domain::ScheduleRepository>();
            const domain::Schedule office =
                test::runTask(repository->createByName(u"Office hours"_s));
            // The third argument replaces the entries: one on Mondays at 7:00 that calls scene
            // 201. "Night" below gets no entries, so only "Office hours" has a scene to show on
            // its tile.
            test::runTask(repository->update(office.copyWith(
                std::nullopt, std::nullopt,
                core::OrderedSet<domain::ScheduleEntry>{
                    {domain::ScheduleEvent::AbsoluteTime{{7, 0}, {domain::Weekday::mon}},
                     domain::ScheduleOutput::singleScene(u"201"_s, u"Morning"_s)}})));
            test::runTask(repository->createByName(u"Night"_s));
        }
        // Drops the requests made by the setup, so that a test counting writes sees just those the
        // page caused.
        session.standIn->clearRequestLog();
        // The details callback records the schedule in place of navigating, which lets a test tell
        // a tap that opens from a tap that selects. It captures this, so the page must not outlive
        // the fixture.
        page = show(new AutomationOverviewPage(
            presentation::AutomationPageSources{
                .schedules =
                    presentation::ScheduleTabSources{
                        .schedules = schedules,
                        .filter = context.structureFilter(),
                        .openDetails =
                            [this](domain::Schedule schedule) { opened.push_back(schedule); },
                    },
                .thresholdSwitches =
                    presentation::ThresholdSwitchTabSources{
                        .thresholdSwitches = switches,
                        .gatewayVersion = std::nullopt,
                        .openDetails = {},
                    },
                .filter = context.structureFilterSources(),
                .page = context.sources(),
                .errorDialogs = &context.errorDialogs(),
            },
            texts()));
        // The cubit learns of the new schedules asynchronously. Tests address tiles by index, so
        // both have to be in the state first, and the flush after it lets the widgets follow.
        test::runUntil(
            [&] { return schedules->state().schedules.size() == (withSchedules ? 2 : 0); });
        test::flushEvents();
    }

    ~AutomationPage()
    {
        // The page goes first, as it still uses the cubits and the callback into this object; the
        // cubits are closed after it, while the session in the base class is still alive.
        delete page;
        test::runTask(schedules->close());
        test::runTask(switches->close());
    }

    // Looked up afresh on each call, so a null result means that the sheet is closed at that
    // moment.
    QWidget *sheet() const { return find(u"ScheduleOverviewBottomSheet"_s); }

    // Default initialisers run after the base class is built and before the constructor body, so
    // the session is ready here and both cubits exist before the schedules are created.
    std::shared_ptr<ScheduleOverviewCubit> schedules = session.get<ScheduleOverviewCubit>();
    std::shared_ptr<ThresholdSwitchOverviewCubit> switches =
        session.get<ThresholdSwitchOverviewCubit>();
    std::vector<domain::Schedule> opened;
    AutomationOverviewPage *page = nullptr;
};

// Counts the changes from an active to an inactive selection in the recorded states. It starts as
// active because the callers begin recording with a selection already open. Active, inactive,
// inactive gives 1, since the repeated inactive state is no new end; inactive, active, inactive
// gives 2.
template<typename State>
int selectionEnds(const test::StreamRecorder<State> &states)
{
    int ends = 0;
    bool active = true;
    for (const State &state : states.values()) {
        if (active && !state.isSelectionActive) {
            ++ends;
        }
        active = state.isSelectionActive;
    }
    return ends;
}

} // namespace

class TestAutomationPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and data row, when the fixture local to the test
    // is already destroyed.
    void cleanup() { presentation::test::OverlayTestWindow::settle(); }

    void tilesTapAndSelection()
    {
        AutomationPage page;
        QVERIFY(page.session.loggedIn());
        // "Night" before "Office hours"; the scenes a schedule calls under its name.
        const auto subtitles =
            page.find(u"ScheduleTile_1"_s)
                ->findChildren<presentation::QvLabel *>(u"AutomationTileSubtitle"_s);
        // The tile index follows the shown order, not the order of creation: "Office hours" was
        // created first but is tile 1. Its single entry calls one scene, hence one subtitle.
        QCOMPARE(subtitles.size(), 1);
        QCOMPARE(subtitles.first()->text(), u"Morning"_s);

        page.click(u"ScheduleTile_0"_s);
        QCOMPARE(page.opened.size(), std::size_t(1));
        QCOMPARE(page.opened.front().name(), u"Night"_s);

        // A long press selects; deselecting the last one closes the sheet.
        page.click(u"ScheduleTile_0"_s, Qt::RightButton);
        QVERIFY(page.sheet() != nullptr);
        // Creating stays possible while selecting.
        QVERIFY(page.find(u"FloatingActionButton"_s)->isVisible());
        // While a selection is active a plain click toggles the tile instead of opening it. The
        // count of 2 further down proves it: one opening before the selection, one after it, none
        // from this click.
        page.click(u"ScheduleTile_0"_s);
        QVERIFY(page.sheet() == nullptr);
        QVERIFY(!page.schedules->state().isSelectionActive);
        page.click(u"ScheduleTile_0"_s);
        QCOMPARE(page.opened.size(), std::size_t(2));

        // Cancel, and switching to the other tab, end the selection too.
        page.click(u"ScheduleTile_1"_s, Qt::RightButton);
        page.click(u"BottomSheetCancelButton"_s);
        QVERIFY(page.sheet() == nullptr);
        QVERIFY(!page.schedules->state().isSelectionActive);
        page.click(u"ScheduleTile_1"_s, Qt::RightButton);
        QVERIFY(page.schedules->state().isSelectionActive);
        page.click(u"ThresholdTab"_s);
        QVERIFY(!page.schedules->state().isSelectionActive);
        QVERIFY(page.sheet() == nullptr);
        QVERIFY(page.find(u"CreateThresholdSwitchFloatingButton"_s)->isVisible());
    }

    void deletingTwoClosesTheSheetOnce()
    {
        AutomationPage page;
        QVERIFY(page.session.loggedIn());
        page.click(u"ScheduleTile_0"_s, Qt::RightButton);
        page.click(u"ScheduleTile_1"_s, Qt::RightButton);
        // Recording starts once both tiles are selected, which is the active start that
        // selectionEnds assumes.
        test::StreamRecorder<ScheduleOverviewState> states(page.schedules->stream());
        page.click(u"DeleteButtonText"_s);
        QVERIFY(page.overlayTexts().contains(u"Delete schedules"_s));
        QVERIFY(page.overlayTexts().contains(u"Are you sure you want to delete 2 schedules?"_s));

        // Up to here the dialog has only asked; the deletions follow the confirmation.
        page.click(u"QvDialogConfirm"_s);
        QVERIFY(test::runUntil([&] { return page.schedules->state().schedules.empty(); }));
        test::flushEvents();

        QVERIFY(page.sheet() == nullptr);
        // Two schedules are deleted, but the selection may end only once, not once per schedule.
        QCOMPARE(selectionEnds(states), 1);
        QCOMPARE(page.session.writes().filter(u"DELETE rest/devices/taskmodules/"_s).size(), 2);
        QVERIFY(page.find(u"NoSchedulesInfoTile"_s) != nullptr);
        QVERIFY(page.page->isVisible());
    }

    void twilightSheetCancelsAndDeletes()
    {
        AutomationPage page(false);
        QVERIFY(page.session.loggedIn());
        auto repository = page.session.get<domain::ThresholdSwitchRepository>();
        test::runTask(repository->createByName(u"Garden path beside the west gate"_s));
        test::runTask(repository->createByName(u"Yard"_s));
        page.click(u"ThresholdTab"_s);
        QVERIFY(
            test::runUntil([&] { return page.switches->state().thresholdSwitches.size() == 3; }));
        test::flushEvents();
        const auto sheet = [&] { return page.find(u"ThresholdSwitchBottomSheet"_s); };

        // A long name takes a second line rather than being cut after the first.
        auto *title = page.find(u"ThresholdSwitchTile_1"_s)
                          ->findChild<presentation::QvLabel *>(u"AutomationTileTitle"_s);
        // The lines joined by a space must give back the full name, which shows that nothing was
        // cut; the next check shows that it took exactly two lines. Both depend on the label's
        // real width, so the layout has to be settled by the flush above.
        QCOMPARE(title->layoutLines(title->width()).join(u' '),
                 u"Garden path beside the west gate"_s);
        QCOMPARE(title->layoutLines(title->width()).size(), 2);

        page.click(u"ThresholdSwitchTile_0"_s, Qt::RightButton);
        QVERIFY(sheet() != nullptr);
        page.click(u"BottomSheetCancelButton"_s);
        QVERIFY(sheet() == nullptr);
        QVERIFY(!page.switches->state().isSelectionActive);

        // Delete asks about the switches selected when it is pressed, not
        // those selected when the sheet opened.
        page.click(u"ThresholdSwitchTile_0"_s, Qt::RightButton);
        // With the sheet open, plain clicks add tiles to the selection. One switch was selected
        // when the sheet opened and three are by the time Delete is pressed, and the dialog has to
        // say three.
        page.click(u"ThresholdSwitchTile_1"_s);
        page.click(u"ThresholdSwitchTile_2"_s);
        test::StreamRecorder<application::ThresholdSwitchOverviewState> states(
            page.switches->stream());
        page.click(u"DeleteButtonText"_s);
        QVERIFY(page.overlayTexts().contains(u"Delete twilight switches"_s));
        QVERIFY(page.overlayTexts().contains(
            u"Are you sure that 3 twilight switches should be deleted?"_s));

        page.click(u"QvDialogConfirm"_s);
        QVERIFY(test::runUntil([&] { return page.switches->state().thresholdSwitches.empty(); }));
        test::flushEvents();
        QVERIFY(sheet() == nullptr);
        QCOMPARE(selectionEnds(states), 1);
        // Twilight switches are deleted under the same path as schedules, with one request for
        // each of the three.
        QCOMPARE(page.session.writes().filter(u"DELETE rest/devices/taskmodules/"_s).size(), 3);
        QVERIFY(page.find(u"NoThresholdSwitchesInfoTile"_s) != nullptr);
        QVERIFY(page.page->isVisible());
    }

    // The accepted row has blanks around its text and the refused one has nothing else: blanks
    // alone do not make a name, but they are not trimmed from one either.
    void createDialogNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("33 characters") << QString(33, u'n') << false;
        QTest::newRow("blanks only") << u"   "_s << false;
        QTest::newRow("passed on with its blanks") << u"  Night  "_s << true;
    }
    void createDialogNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        AutomationPage page(false);
        QVERIFY(page.session.loggedIn());
        QVERIFY(page.find(u"NoSchedulesInfoTile"_s) != nullptr);
        page.click(u"InfoTileCreateButton"_s);
        auto *field = page.waitFor<presentation::QvTextInputField>(u"QvDialogTextField"_s);
        QVERIFY(field != nullptr);
        // Typed key by key into the inner line edit, so the field's own input handling and the
        // button's state react as they would to a user.
        QTest::keyClicks(field->lineEdit(), name);
        auto *confirm = page.find<QAbstractButton>(u"QvDialogConfirm"_s);
        QCOMPARE(confirm->isEnabled(), accepted);
        // For a refused name the disabled button is the whole result; clicking it would create
        // nothing to wait for.
        if (!accepted) {
            return;
        }
        page.click(u"QvDialogConfirm"_s);
        QVERIFY(test::runUntil([&] { return page.schedules->state().schedules.size() == 1; }));
        QCOMPARE(page.schedules->state().schedules.front().name(), name);
        // Matches the raw request text, so it depends on the name standing directly before the
        // type and on JSON without spaces. It shows that the blanks reached the gateway, not just
        // the local state.
        QCOMPARE(page.session.writes()
                     .filter(u"\"name\":\"  Night  \",\"type\":\"scenesequencer\""_s)
                     .size(),
                 1);
    }

    void filterLeavingNoScheduleShowsItsTile()
    {
        AutomationPage page;
        QVERIFY(page.session.loggedIn());
        // No scene of the ground floor's groups is called by a schedule.
        test::runTask(page.context.structureFilter()->selectStructure(u"402"_s));
        test::flushEvents();
        // A different tile from the one for an empty list: both schedules still exist and are
        // merely filtered out.
        QVERIFY(page.find(u"NoFilteredSchedulesInfoTile"_s) != nullptr);
        QVERIFY(page.find(u"ScheduleTile_0"_s) == nullptr);
    }

    // The two versions lie on either side of the boundary: 1.15.2 is still too old, 1.15.3 is the
    // first accepted of the pair.
    void twilightTabByFirmware_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1.15.2") << u"1.15.2"_s << false;
        QTest::newRow("1.15.3") << u"1.15.3"_s << true;
    }
    void twilightTabByFirmware()
    {
        QFETCH(QString, version);
        QFETCH(bool, shown);
        // Uses the bare session and builds the tab alone, because AutomationPage passes no gateway
        // version.
        test::ScreenSession screens;
        QVERIFY(screens.session.loggedIn());
        auto switches = screens.session.get<ThresholdSwitchOverviewCubit>();
        auto *tab = screens.show(new presentation::ThresholdSwitchOverviewTab(
            presentation::ThresholdSwitchTabSources{
                .thresholdSwitches = switches,
                .gatewayVersion =
                    domain::FirmwareVersion::parse(version, domain::FirmwareEdition::wifi),
                .openDetails = {},
            },
            screens.texts()));
        auto *wrapper = tab->findChild<presentation::MandatoryUpdateWrapper *>();
        QVERIFY(wrapper != nullptr);
        QCOMPARE(wrapper->showsBadge(), !shown);
        QCOMPARE(tab->isAvailable(), shown);
        // The tile must be found with either firmware: old firmware hides it but does not keep it
        // from being built.
        QWidget *tile = screens.find(u"ThresholdSwitchTile_0"_s);
        QVERIFY(tile != nullptr);
        QCOMPARE(tile->isVisible(), shown);
        // Same order as in the fixture's destructor, done by hand here: first the tab, then the
        // cubit it listens to.
        delete tab;
        test::runTask(switches->close());
    }
};

QTEST_MAIN(TestAutomationPage)
#include "tst_automation_page.moc"
