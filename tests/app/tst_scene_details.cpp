// Scene details, its dialogs and the group assignment on their real widgets
// with the real holders, against the stand-in gateway: assigning groups
// through the side sheet, the conflict of two default scenes, the settings
// menu (rename, icon, delete) and the assign-groups page.

#include "scene_screens_fixture.h"

#include "application/input_management/input_overview_variables.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/scenes/assign_groups_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "presentation/kit/overlays/qv_dialog_route.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/scenes/assign_groups_page.h"
#include "presentation/scenes/scene_details_page.h"

using namespace orbilume;
using namespace Qt::StringLiterals;

namespace {

// Pushes the details route straight onto the router instead of clicking through the overview. The
// route gets the scene as it stands at the call, so prepare assignments and defaults before
// opening. Settling afterwards lets the page come up before the caller looks for its widgets.
void openDetails(test::SceneScreens &screens, const QString &sceneId)
{
    screens.router->push(presentation::SceneDetailsRoute({.scene = screens.scene(sceneId)}));
    presentation::test::OverlayTestWindow::settle();
}

// More than a query: when a side sheet is found, its transition is finished too, so the clicks
// that follow meet it in its final place. Routes of other kinds are passed over, so a dialog alone
// gives false. The tests poll this until the sheet has been pushed.
bool sheetOpen(test::SceneScreens &screens)
{
    for (auto *route : screens.window.host->routes()) {
        if (auto *sheet = qobject_cast<presentation::QvSideSheetRoute *>(route)) {
            sheet->finishTransition();
            return true;
        }
    }
    return false;
}

} // namespace

// Each test builds its own SceneScreens, so an assignment, a rename or a deletion in one does not
// reach the next, and the tests do not depend on their order.
class TestSceneDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingTheGroupSheetAssignsOnce()
    {
        test::SceneScreens screens;
        openDetails(screens, u"201"_s);
        QVERIFY(screens.waitFor(u"NoGroupsMessageBox"_s));
        screens.click(u"NoGroupsMessageBox"_s);
        QVERIFY(test::runUntil([&] { return sheetOpen(screens); }));
        QVERIFY(screens.waitFor(u"SelectedOutputTile_0"_s));
        // The log is cleared only after the page and the sheet have loaded, so the checks below
        // count just what choosing and closing cause.
        screens.session.standIn->clearRequestLog();
        // Hall, then Office, by name; nothing is written while the sheet is open.
        screens.click(u"SelectedOutputTile_0"_s);
        QVERIFY(screens.writes().isEmpty());
        screens.click(u"SideSheetCloseButton"_s);

        QVERIFY(screens.waitFor(u"GroupTileScenes_0"_s));
        // One assignment: Hall takes the scene (and its memory), nothing else.
        const QStringList groupWrites = screens.writes().filter(u"rest/devices/lights/groups/"_s);
        // Two conditions work together: exactly one write carries sceneUrl, and the writes to
        // group 101 are as many as the group writes in total. A write to group 102 breaks the
        // second. With no group writes at all the second would hold as 0 == 0, which is why the
        // first is needed.
        QVERIFY2(groupWrites.filter(u"sceneUrl"_s).size() == 1
                     && groupWrites.filter(u"groups/101"_s).size() == groupWrites.size(),
                 qPrintable(groupWrites.join(u'\n')));
        QCOMPARE(screens.scene(u"201"_s).groupIds(), core::OrderedSet<QString>{u"101"_s});
    }

    void aGroupOfAnotherDefaultSceneIsRefused()
    {
        test::SceneScreens screens;
        // Scene 201 gets group 101 while 202 stays without groups. Both can therefore become
        // default first, and the conflict arises only when 202 tries to take 101 as well.
        screens.assign(u"201"_s, {u"101"_s});
        auto management = screens.session.get<application::SceneManagementCubit>();
        // The started operation is kept in a local and not awaited. The loop below settles the
        // writes and takes scene 202 turning default as the sign that the setup is through.
        auto setting =
            management->setAsDefault({screens.scene(u"201"_s), screens.scene(u"202"_s)}, {});
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return screens.scene(u"202"_s).isDefault();
        }));
        openDetails(screens, u"202"_s);
        QVERIFY(screens.waitFor(u"NoGroupsMessageBox"_s));
        screens.click(u"AddOutputButton"_s);
        QVERIFY(test::runUntil([&] { return sheetOpen(screens); }));
        QVERIFY(screens.waitFor(u"SelectedOutputTile_0"_s));
        screens.click(u"SelectedOutputTile_0"_s);
        // Cleared after the choice and just before closing, so a write in the log could only come
        // from closing the sheet.
        screens.session.standIn->clearRequestLog();
        screens.click(u"SideSheetCloseButton"_s);

        QVERIFY(screens.waitFor(u"QvDialogConfirm"_s));
        // Checked while the dialog is still up: the conflict must be found before anything is
        // sent, not undone afterwards.
        QVERIFY(screens.writes().isEmpty());
        screens.click(u"QvDialogConfirm"_s);
        // The message for a scene without groups is still on the page, so the refused choice has
        // not been taken over there either.
        QVERIFY(screens.find(u"NoGroupsMessageBox"_s) != nullptr);
    }

    // Qt Test pairs this slot with deleteFromTheMenu by the _data suffix and runs that test once
    // per row.
    void deleteFromTheMenu_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed: deleted, the page closes") << true;
        QTest::newRow("cancelled: the page stays") << false;
    }

    void deleteFromTheMenu()
    {
        QFETCH(bool, confirmed);
        test::SceneScreens screens;
        openDetails(screens, u"201"_s);
        QVERIFY(screens.waitFor(u"SceneDetailsSettingsButton"_s));
        screens.session.standIn->clearRequestLog();
        screens.click(u"SceneDetailsSettingsButton"_s);
        QVERIFY(test::runUntil([&] { return sheetOpen(screens); }));
        // The sheet already has a widget under the key QvDialogConfirm, and clicking it brings up
        // the question. The wait is therefore for QvDialogCancel: waiting for the confirm key
        // could succeed before the dialog is there.
        screens.click(u"QvDialogConfirm"_s);
        QVERIFY(screens.waitFor(u"QvDialogCancel"_s));
        screens.click(confirmed ? u"QvDialogConfirm"_s : u"QvDialogCancel"_s);
        // After cancelling, the log must be empty and the details route still the last one on the
        // router.
        if (!confirmed) {
            QVERIFY(screens.writes().isEmpty());
            QCOMPARE(screens.router->routeNames().last(), u"SceneDetailsRoute"_s);
            return;
        }
        // One route left means that the pushed details route is gone. Writes are settled on each
        // pass so that the deletion can go through while the loop waits.
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return screens.router->routeNames().size() == 1;
        }));
        // Log entries hold the method and the target, so this filter picks deletions of scene 201.
        // The exact count also catches a deletion sent twice.
        QCOMPARE(screens.writes().filter(u"DELETE rest/devices/scenes/201"_s).size(), 1);
    }

    void renameAndIconFromTheMenu()
    {
        test::SceneScreens screens;
        openDetails(screens, u"201"_s);
        QVERIFY(screens.waitFor(u"SceneDetailsSettingsButton"_s));
        screens.click(u"SceneDetailsSettingsButton"_s);
        QVERIFY(test::runUntil([&] { return sheetOpen(screens); }));
        screens.click(u"RenameSceneButton"_s);
        QVERIFY(screens.waitFor(u"RenameSceneNameTextField"_s));
        // The blanks around the name are deliberate: " Sunrise " is typed and "Sunrise" is
        // expected in the scene, so the test covers trimming as well.
        screens.type(u"RenameSceneNameTextField"_s, u" Sunrise "_s);
        screens.click(u"SaveSceneNameButton"_s);
        QVERIFY(
            test::runUntil([&] { return screens.scene(u"201"_s).name().text() == u"Sunrise"_s; }));
        // The page follows the scene list to the new name.
        QVERIFY(test::runUntil(
            [&] { return screens.titleOf(u"SceneDetailsRoutePage"_s) == u"Sunrise"_s; }));

        screens.click(u"SceneDetailsSettingsButton"_s);
        QVERIFY(test::runUntil([&] { return sheetOpen(screens); }));
        screens.click(u"ChangeIconSceneButton"_s);
        QVERIFY(screens.waitFor(u"SelectSceneIconDialogIconButton_sceneIconPower"_s));
        // Looked up only after the power button has appeared. Before that, a dialog not yet built
        // would pass this check for absence.
        QVERIFY(screens.find(u"SelectSceneIconDialogIconButton_sceneIconSchedule"_s) == nullptr);
        screens.click(u"SelectSceneIconDialogIconButton_sceneIconPower"_s);
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return screens.scene(u"201"_s).iconTag() == u"power"_s;
        }));
    }

    void iconDialogAnswersThePageOnlyWithAChoice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("a pictogram clicked: its icon") << u"pictogram"_s << true;
        QTest::newRow("Esc: none") << u"escape"_s << false;
        QTest::newRow("a press beside the dialog: none") << u"barrier"_s << false;
    }

    void iconDialogAnswersThePageOnlyWithAChoice()
    {
        QFETCH(QString, how);
        QFETCH(bool, chosen);
        test::SceneScreens screens;
        openDetails(screens, u"201"_s);
        const QString before = screens.scene(u"201"_s).iconTag();
        // The starting icon must differ from the one chosen later, or the first row would pass
        // without any change.
        QVERIFY(before != u"power"_s);
        // This test compares counts instead of clearing the log: the number of writes to the scene
        // before the dialog is the measure for the rows without a choice.
        const auto writesBefore = screens.writesTo(u"scenes/201"_s).size();
        QVERIFY(screens.waitFor(u"SceneDetailsSettingsButton"_s));
        screens.click(u"SceneDetailsSettingsButton"_s);
        QVERIFY(test::runUntil([&] { return sheetOpen(screens); }));
        screens.click(u"ChangeIconSceneButton"_s);
        QVERIFY(screens.waitFor(u"SelectSceneIconDialogIconButton_sceneIconPower"_s));
        // The route is taken while the dialog is on top, because the barrier row needs it as the
        // target of its press. The cast makes sure that it is the dialog and not the settings
        // sheet below.
        auto *dialog = screens.window.host->topRoute();
        QVERIFY(qobject_cast<presentation::QvDialogRoute *>(dialog) != nullptr);

        if (how == u"pictogram"_s) {
            screens.click(u"SelectSceneIconDialogIconButton_sceneIconPower"_s);
        } else if (how == u"escape"_s) {
            // The key goes to whichever widget has the focus, as from a keyboard, so the row also
            // depends on the dialog having taken the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            // The point is in the route's own coordinates, two pixels in from its top left corner,
            // where the barrier lies and not the dialog's panel.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        }
        presentation::test::OverlayTestWindow::settle();
        // No overlay may remain, neither the dialog nor the settings sheet, whichever way the
        // dialog was left.
        QVERIFY(test::runUntil([&] { return screens.window.host->routes().empty(); }));
        screens.settleWrites();
        presentation::test::OverlayTestWindow::settle();

        if (chosen) {
            QVERIFY(test::runUntil([&] {
                screens.settleWrites();
                return screens.scene(u"201"_s).iconTag() == u"power"_s;
            }));
        } else {
            // The writes were settled above, so one sent late would already raise the count. The
            // icon is compared too, since the page must treat a closed dialog as no answer.
            QCOMPARE(screens.writesTo(u"scenes/201"_s).size(), writesBefore);
            QCOMPARE(screens.scene(u"201"_s).iconTag(), before);
        }
    }

    void groupAssignment_data()
    {
        QTest::addColumn<bool>("withRooms");
        QTest::newRow("no rooms: the list, which always answers") << false;
        QTest::newRow("rooms: the page, which answers on back") << true;
    }

    void groupAssignment()
    {
        QFETCH(bool, withRooms);
        test::SceneScreens screens;
        // Selecting a structure is what separates the rows: with it the assignment opens as a
        // page, without it the side sheet comes up directly.
        if (withRooms) {
            test::runTask(screens.context->structureFilter()->selectStructure(u"402"_s));
        }
        const presentation::SceneScreenSources sources =
            app::sceneScreenSources(screens.session.registry, *screens.context);
        screens.session.standIn->clearRequestLog();
        // Started runs the assignment without waiting for its answer, so the test can work the
        // widgets meanwhile and ask done() and value() later. Group 102 is selected from the start
        // and 101 is only available.
        presentation::test::Started<std::optional<core::OrderedSet<QString>>> assigning(
            presentation::showGroupsAssignment(screens.find(u"SceneOverviewRoutePage"_s), sources,
                                               *screens.session.get<l10n::AppLocalizations>(),
                                               presentation::GroupsAssignmentRequest{
                                                   .availableGroupIds = {u"101"_s, u"102"_s},
                                                   .selectedGroupIds = {u"102"_s},
                                                   .title = u"Evening"_s,
                                               }));
        if (withRooms) {
            QVERIFY(screens.waitFor(u"AssignGroupsPage"_s));
            screens.click(u"AddOutputButton"_s);
        }
        QVERIFY(test::runUntil([&] { return sheetOpen(screens); }));
        QVERIFY(screens.waitFor(u"SelectedOutputTile_0"_s));
        screens.click(u"SelectedOutputTile_0"_s);
        screens.click(u"SideSheetCloseButton"_s);
        if (withRooms) {
            // The list's choice reaches the plan: Hall's luminaire is drawn selected.
            auto *page = screens.find<presentation::AssignGroupsPage>(u"AssignGroupsPage"_s);
            QVERIFY(test::runUntil([&] {
                return page->holder()->state().selectedDevicePositionIds.contains(u"p-1"_s);
            }));
            // Closing the sheet has updated the page but not answered the caller. The answer comes
            // with the back button, so the two steps must stay in this order.
            QVERIFY(!assigning.done());
            screens.click(u"AppBarBackButton"_s);
        }
        QVERIFY(test::runUntil([&] { return assigning.done(); }));
        // The answer joins the given selection with the click: {102} and then 101. Losing the
        // group that was selected beforehand would fail here.
        QVERIFY(assigning.value()
                == std::make_optional(core::OrderedSet<QString>{u"102"_s, u"101"_s}));
        // The assignment only returns a set of ids; writing it is left to the caller.
        QVERIFY(screens.writes().isEmpty());
    }

    void creatingAGroupFromTheScenesOpensTheInputsOverviewOnItsFirstTab()
    {
        test::SceneScreens screens;
        const presentation::SceneScreenSources sources =
            app::sceneScreenSources(screens.session.registry, *screens.context);
        auto variables = screens.session.registry.get<application::InputOverviewVariables>();
        // Set to false first, so that true afterwards can only come from openInputsTab. The
        // registry must hand out the same variables object that the callback uses, or the change
        // would not be seen here.
        variables->resetToFirstTab = false;
        sources.openInputsTab();
        QVERIFY(variables->resetToFirstTab);
        const auto &navigation = screens.context->navigation()->state();
        // The state holds a request to navigate, willNavigate with the inputs page as its target.
        // The test ends there and does not follow the navigation itself.
        QCOMPARE(navigation.kind, application::MenubarNavigationState::Kind::willNavigate);
        QCOMPARE(navigation.pageId, application::MenubarPageId::inputs);
    }
};

// Provides main() with the application object that widgets need. The .moc include below belongs to
// it, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSceneDetails)
#include "tst_scene_details.moc"
