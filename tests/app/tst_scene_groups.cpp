// The scene-groups tab and the scene-group details page on their real
// widgets with the real holders, against the stand-in gateway: the grid
// with its selection and the default rule, the scene picker, rename, apply
// and delete.

#include "scene_screens_fixture.h"

#include "application/scenes/scene_group_details_cubit.h"
#include "application/scenes/scene_group_update_states.h"
#include "application/scenes/scene_groups_overview_cubit.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/scenes/scene_groups_overview_tab.h"

using namespace orbilume;
using namespace Qt::StringLiterals;

namespace {

/// Scene groups "All" (Morning) and "Late" (`lateScenes`), made as the tab would.
void makeSceneGroups(test::SceneScreens &screens, const QStringList &lateScenes)
{
    // This overview holder serves only to create the groups and is closed at the end, apart from
    // the one the tab uses. Each task is run to its end before the next, so "All" is created
    // before "Late".
    auto overview = screens.session.get<application::SceneGroupsOverviewCubit>();
    test::runTask(overview->createSceneGroup(u"All"_s));
    test::runTask(overview->createSceneGroup(u"Late"_s));
    // Turns ids into the scenes as they are read now, keeping the order of the list; an id given
    // twice counts once.
    const auto scenes = [&screens](const QStringList &ids) {
        core::OrderedSet<domain::LightScene> found;
        for (const QString &id : ids) {
            found.insert(screens.scene(id));
        }
        return found;
    };
    for (const domain::SceneGroup &sceneGroup : overview->state().sceneGroups) {
        auto details =
            screens.session.registry
                .getWithParams<application::SceneGroupDetailsCubit, domain::SceneGroup>(sceneGroup);
        // The name decides the content: "All" gets scene 201 and any other group gets lateScenes.
        // With {"202"} the groups share nothing, with {"201", "202"} they share 201.
        test::runTask(details->updateSelectedScenes(
            scenes(sceneGroup.name().text() == u"All"_s ? QStringList{u"201"_s} : lateScenes)));
        test::runTask(details->close());
    }
    test::runTask(overview->close());
}

// Asks the repository and not a holder, so the answer does not hinge on what a page currently
// shows. An unknown name gives an empty string, which the deletion tests use as proof that a group
// is gone. With equal names the first one found wins.
QString sceneGroupId(test::SceneScreens &screens, const QString &name)
{
    const auto all = test::runTask(
        screens.session.registry.get<domain::LightSceneRepository>()->findAllSceneGroups());
    for (const domain::SceneGroup &sceneGroup : all) {
        if (sceneGroup.name().text() == name) {
            return sceneGroup.id();
        }
    }
    return {};
}

/// Opens the scene-groups tab and selects both tiles as a person does: a
/// long press (right click) on the first, a tap on the second.
presentation::SceneGroupsOverviewTab *selectBoth(test::SceneScreens &screens)
{
    screens.click(u"SceneGroupsTab"_s);
    auto *tab = screens.find<presentation::SceneGroupsOverviewTab>(u"SceneGroupsOverviewTab"_s);
    // Waiting for the second tile is enough for both clicks, since its index 1 implies a tile 0
    // before it.
    if (!screens.waitFor(u"SceneGroupTile_1"_s)) {
        return nullptr;
    }
    screens.click(u"SceneGroupTile_0"_s, Qt::RightButton);
    if (!screens.waitFor(u"SceneOverviewActionsBottomSheet"_s)) {
        return nullptr;
    }
    screens.click(u"SceneGroupTile_1"_s);
    // Null stands for a failed step as well as for a selection of the wrong size, so callers check
    // the pointer before they go on.
    return tab->holder()->state().selectedSceneGroups.size() == 2 ? tab : nullptr;
}

// Tells whether the log holds a call for this scene or scene group. The id is compared in its
// percent-encoded form because it stands inside the request target: an id "a/b" would appear there
// as "a%2Fb". Clear the log beforehand, or an earlier call counts too.
bool called(test::SceneScreens &screens, const QString &sceneId)
{
    for (const auto &request : screens.session.standIn->requestLog()) {
        const QString target = QString::fromUtf8(request.target);
        if (target.contains(u"appcaller"_s)
            && target.contains(QString::fromLatin1(QUrl::toPercentEncoding(sceneId)))) {
            return true;
        }
    }
    return false;
}

} // namespace

class TestSceneGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "All" holds scene 201 in both rows, so lateScenes alone decides: {201, 202} overlaps and is
    // refused, {202} does not.
    void defaultSceneGroups_data()
    {
        QTest::addColumn<QStringList>("lateScenes");
        QTest::addColumn<bool>("refused");
        QTest::newRow("sharing Morning: the notice, nothing written")
            << QStringList{u"201"_s, u"202"_s} << true;
        QTest::newRow("disjoint: both become default") << QStringList{u"202"_s} << false;
    }

    void defaultSceneGroups()
    {
        QFETCH(QStringList, lateScenes);
        QFETCH(bool, refused);
        test::SceneScreens screens;
        makeSceneGroups(screens, lateScenes);
        screens.click(u"SceneGroupsTab"_s);
        // The tab has read the scenes of both scene groups.
        auto *tab = screens.find<presentation::SceneGroupsOverviewTab>(u"SceneGroupsOverviewTab"_s);
        // The last group is "Late", so its count must reach 2 in the first row and 1 in the
        // second. Going on earlier would test the default rule on groups whose scenes are not yet
        // known to the tab.
        QVERIFY(test::runUntil([&] {
            const auto &groups = tab->holder()->state().sceneGroups;
            return groups.size() == 2
                   && groups.back().sceneIds().size() == qsizetype(lateScenes.size());
        }));
        QVERIFY(screens.waitFor(u"SceneGroupTile_1"_s));
        screens.click(u"SceneGroupTile_0"_s, Qt::RightButton);
        QVERIFY(screens.waitFor(u"SceneOverviewActionsBottomSheet"_s));
        // While selecting, a tap toggles instead of opening.
        screens.click(u"SceneGroupTile_1"_s);
        // Still one route: the tap on the second tile has not pushed a details page.
        QCOMPARE(screens.router->routeNames().size(), 1);
        screens.session.standIn->clearRequestLog();
        QCOMPARE(tab->holder()->state().selectedSceneGroups.size(), 2);
        screens.click(u"BottomSheetKeys.setDefault"_s);
        // After the notice is dismissed, the sheet is still open and nothing has been written, so
        // the refusal costs the user neither the sheet nor any stored state.
        if (refused) {
            QVERIFY(screens.waitFor(u"QvNoticeOkButton"_s));
            screens.click(u"QvNoticeOkButton"_s);
            QVERIFY(screens.writes().isEmpty());
            QVERIFY(screens.find(u"SceneOverviewActionsBottomSheet"_s) != nullptr);
            return;
        }
        // A scene group can be looked up like a scene by its id, and its default flag is read that
        // way. Both must be set, since one alone would mean that the selection was only partly
        // handled.
        QVERIFY(test::runUntil([&] {
            return screens.scene(sceneGroupId(screens, u"All"_s)).isDefault()
                   && screens.scene(sceneGroupId(screens, u"Late"_s)).isDefault();
        }));
        QVERIFY(test::runUntil(
            [&] { return screens.find(u"SceneOverviewActionsBottomSheet"_s) == nullptr; }));
    }

    void deleteFromTheSheet_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        // The answer column is the key of the button itself, so the same wait and click serve both
        // rows.
        QTest::newRow("confirmed: both go") << u"QvDialogConfirm"_s << true;
        QTest::newRow("cancelled: both stay") << u"QvDialogCancel"_s << false;
    }

    void deleteFromTheSheet()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        test::SceneScreens screens;
        makeSceneGroups(screens, {u"202"_s});
        const QStringList names{u"All"_s, u"Late"_s};
        // The ids are read before the deletion, because afterwards the names no longer lead to
        // them, while the log is searched by id.
        const QStringList ids{sceneGroupId(screens, names.at(0)),
                              sceneGroupId(screens, names.at(1))};
        auto *tab = selectBoth(screens);
        QVERIFY(tab != nullptr);
        screens.session.standIn->clearRequestLog();
        screens.click(u"BottomSheetKeys.delete"_s);
        QVERIFY(screens.waitFor(answer));
        // The title is in the plural, matching the two groups selected.
        QCOMPARE(screens.find<presentation::QvLabel>(u"QvDialogTitle"_s)->text(),
                 u"Delete scene groups"_s);
        screens.click(answer);
        // Either way the sheet closes and the selection ends.
        QVERIFY(test::runUntil(
            [&] { return screens.find(u"SceneOverviewActionsBottomSheet"_s) == nullptr; }));
        QVERIFY(tab->holder()->state().selectedSceneGroups.isEmpty());
        QVERIFY(!tab->holder()->state().bottomSheetActive);
        for (int i = 0; i < 2; ++i) {
            // Counted per id, so two deletions of one group cannot stand in for one of each. The
            // cancelled row expects 0 for both.
            QCOMPARE(screens.writes().filter(u"DELETE rest/devices/scenes/"_s + ids.at(i)).size(),
                     deleted ? 1 : 0);
            QCOMPARE(sceneGroupId(screens, names.at(i)).isEmpty(), deleted);
        }
        if (deleted) {
            QVERIFY(screens.waitFor(u"NoSceneGroupsTile"_s));
        } else {
            // A plain tap opens details again: no selection is left behind.
            screens.click(u"SceneGroupTile_0"_s);
            QVERIFY(screens.waitFor(u"SceneGroupDetailsSettingsButton"_s));
        }
    }

    void applyFromTheSheet()
    {
        test::SceneScreens screens;
        makeSceneGroups(screens, {u"202"_s});
        const QStringList ids{sceneGroupId(screens, u"All"_s), sceneGroupId(screens, u"Late"_s)};
        auto *tab = selectBoth(screens);
        QVERIFY(tab != nullptr);
        // The three actions stand the page's left padding apart.
        const int padding =
            presentation::QvResponsive::pageContainerPadding(QSize(1280, 900)).left();
        const QStringList actions{u"BottomSheetKeys.delete"_s, u"BottomSheetKeys.setDefault"_s,
                                  u"BottomSheetKeys.apply"_s};
        for (int i = 1; i < actions.size(); ++i) {
            // QRect::right() is the last pixel inside, left + width - 1, hence the extra - 1. A
            // button at x 100 with width 50 ends at 149; if the next starts at 174, the gap is 174
            // - 149 - 1 = 24.
            QCOMPARE(screens.find(actions.at(i))->x()
                         - screens.find(actions.at(i - 1))->geometry().right() - 1,
                     padding);
        }
        screens.session.standIn->clearRequestLog();
        screens.click(u"BottomSheetKeys.apply"_s);
        // The tab does not wait for the calls: the sheet is gone at once.
        QVERIFY(screens.find(u"SceneOverviewActionsBottomSheet"_s) == nullptr);
        QVERIFY(tab->holder()->state().selectedSceneGroups.isEmpty());
        // The calls go on after the sheet is gone, so the loop keeps settling until both ids have
        // turned up in the log.
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return called(screens, ids.at(0)) && called(screens, ids.at(1));
        }));
        // Applying only calls: nothing of the scene groups is written.
        for (const QString &write : screens.writes()) {
            // Calls count among the writes too, so the list is not expected to be empty; instead
            // each entry has to be a call.
            QVERIFY2(write.contains(u"appcaller"_s), qPrintable(write));
        }
    }

    void untouchedPickerWritesOnce()
    {
        test::SceneScreens screens;
        makeSceneGroups(screens, {u"202"_s});
        screens.click(u"SceneGroupsTab"_s);
        QVERIFY(screens.waitFor(u"SceneGroupTile_0"_s));
        screens.click(u"SceneGroupTile_0"_s);
        QVERIFY(screens.waitFor(u"SelectedOutputScene_0"_s));
        int announced = 0;
        // Listening starts after the groups were made and the page opened, so the updates of the
        // setup are not counted. The listener holds a reference to announced, which is therefore
        // declared first and outlives counting.
        auto counting = screens.session.get<core::EventBus>()
                            ->on<application::UpdateFinished<domain::SceneGroup>>()
                            .listen([&announced](const auto &) { ++announced; });
        // One icon per kind of count: a scene's number of groups shows the
        // groups icon on the page and in the picker alike.
        const auto countIcon = [&](const QString &entry) {
            const QWidget *tile = screens.find(entry);
            const QWidget *count =
                tile ? tile->findChild<QWidget *>(u"AssignTileCount"_s) : nullptr;
            // The icon is a neighbour of the count label, so the search goes up to the label's
            // parent and down again. A missing tile, label or icon gives nullopt, which equals no
            // icon, so the comparison fails instead of following a null pointer.
            const auto *icon =
                count ? count->parentWidget()->findChild<presentation::QvAppIcon *>() : nullptr;
            return icon ? std::optional(icon->icon()) : std::nullopt;
        };
        QVERIFY(countIcon(u"SelectedOutputScene_0"_s) == presentation::AppIcons::groups);
        screens.click(u"SelectedOutputScenesButton"_s);
        QVERIFY(screens.waitFor(u"SceneChangeGrid"_s));
        QVERIFY(test::runUntil([&] { return screens.find(u"SelectedOutputTile_1"_s) != nullptr; }));
        QVERIFY(countIcon(u"SelectedOutputTile_0"_s) == presentation::AppIcons::groups);
        // Only regular scenes are offered: Evening and Morning.
        QVERIFY(screens.find(u"SelectedOutputTile_1"_s) != nullptr);
        // Checked after the second tile has appeared, so the list is filled by then. A third tile
        // would mean that the scene groups themselves are offered as scenes.
        QVERIFY(screens.find(u"SelectedOutputTile_2"_s) == nullptr);
        // Closed without touching a tile: even then the picker is expected to announce one
        // finished update.
        screens.click(u"SideSheetCloseButton"_s);
        QVERIFY(test::runUntil([&] { return announced == 1; }));
        // The wait above ends at the first announcement. Flushing the events gives a second one
        // the chance to arrive before the count is compared again.
        test::flushEvents();
        QCOMPARE(announced, 1);
    }

    void renameApplyDelete()
    {
        test::SceneScreens screens;
        makeSceneGroups(screens, {u"202"_s});
        // Looked up under the old name and kept, because the id survives the rename while "All" no
        // longer finds the group.
        const QString id = sceneGroupId(screens, u"All"_s);
        screens.click(u"SceneGroupsTab"_s);
        QVERIFY(screens.waitFor(u"SceneGroupTile_0"_s));
        screens.click(u"SceneGroupTile_0"_s);
        QVERIFY(screens.waitFor(u"SceneGroupDetailsSettingsButton"_s));

        screens.click(u"SceneGroupDetailsSettingsButton"_s);
        QVERIFY(screens.waitFor(u"RenameSceneGroupButton"_s));
        screens.click(u"RenameSceneGroupButton"_s);
        QVERIFY(screens.waitFor(u"QvDialogTextField"_s));
        screens.type(u"QvDialogTextField"_s, u"Everything"_s);
        screens.click(u"QvDialogConfirm"_s);
        QVERIFY(test::runUntil([&] { return screens.scene(id).name().text() == u"Everything"_s; }));
        // The stored name and the page title are waited for separately, as the title follows the
        // change on its own.
        QVERIFY(test::runUntil(
            [&] { return screens.titleOf(u"SceneGroupDetailsRoutePage"_s) == u"Everything"_s; }));

        // Cleared so that called() can only find a request made by the apply button below.
        screens.session.standIn->clearRequestLog();
        screens.click(u"SceneGroupDetailsSettingsButton"_s);
        QVERIFY(screens.waitFor(u"ApplySceneGroupButton"_s));
        screens.click(u"ApplySceneGroupButton"_s);
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return called(screens, id);
        }));

        screens.click(u"SceneGroupDetailsSettingsButton"_s);
        QVERIFY(screens.waitFor(u"DeleteSceneGroupButton"_s));
        screens.click(u"DeleteSceneGroupButton"_s);
        QVERIFY(screens.waitFor(u"QvDialogConfirm"_s));
        screens.click(u"QvDialogConfirm"_s);
        // Only the overview route is left once the details page has closed after the deletion.
        QVERIFY(test::runUntil([&] { return screens.router->routeNames().size() == 1; }));
        QVERIFY(!screens.writes().filter(u"DELETE rest/devices/scenes/"_s).isEmpty());
        // The lookup has to use the new name: "All" has been unknown since the rename and would
        // give an empty id even if nothing had been deleted.
        QVERIFY(sceneGroupId(screens, u"Everything"_s).isEmpty());
    }
};

// The slots run one after the other in this one application, each with a SceneScreens and scene
// groups of its own.
QTEST_MAIN(TestSceneGroups)
#include "tst_scene_groups.moc"
