// The scenes page on its real widgets with the real holders, against the
// stand-in gateway: the scene grid with its selection and actions sheet,
// the default rule, the create dialog (its name check and its templates,
// which follow the scene list) and the filter warning.

#include "scene_screens_fixture.h"

#include "application/selection/selection_cubits.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/utils/update_state.h"
#include "domain/scenes/light_scene_create_service.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_press_area.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/scenes/scene_overview_page.h"
#include "presentation/scenes/scenes_overview_tab.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

using namespace orbilume;
using namespace Qt::StringLiterals;

namespace {

// Gives the tests access to the selection holder behind the tiles and the actions sheet. Callers
// use the result at once, so call it only after tilesReady() has succeeded.
presentation::ScenesOverviewTab *scenesTab(test::SceneScreens &screens)
{
    return screens.find<presentation::ScenesOverviewTab>(u"ScenesOverviewTab"_s);
}

// A missing tile and a missing name label both give a null string, so a comparison in a test fails
// with a readable difference instead of crashing.
QString tileName(test::SceneScreens &screens, int index)
{
    auto *tile = screens.find(u"SceneTile_%1"_s.arg(index));
    auto *name = tile ? tile->findChild<presentation::QvLabel *>(u"SceneTileName"_s) : nullptr;
    return name ? name->text() : QString();
}

/// The two scenes of the site are shown and can be pressed (none is updating).
bool tilesReady(test::SceneScreens &screens)
{
    for (int index : {0, 1}) {
        auto *tile = screens.find<presentation::QvPressArea>(u"SceneTile_%1"_s.arg(index));
        if (tile == nullptr || !tile->isPressEnabled()) {
            return false;
        }
    }
    return true;
}

// Walks the tiles from index 0 and stops at the first index that has none, so it relies on the
// tiles being numbered without gaps. It assumes no count and no position, which lets it find a new
// scene wherever it is sorted in.
bool tileShows(test::SceneScreens &screens, const QString &name)
{
    for (int index = 0; screens.find(u"SceneTile_%1"_s.arg(index)) != nullptr; ++index) {
        if (tileName(screens, index) == name) {
            return true;
        }
    }
    return false;
}

/// Opens the dropdown `name` with a click and returns the keys of its entries.
QStringList openMenu(test::SceneScreens &screens, const QString &name)
{
    auto *field = screens.find<presentation::QvDropdownField>(name);
    // Without the field the list stays empty, so the caller's comparison or polling fails rather
    // than this helper.
    if (field == nullptr) {
        return {};
    }
    QTest::mouseClick(field, Qt::LeftButton);
    presentation::test::OverlayTestWindow::settle();
    QStringList keys;
    if (field->menu() != nullptr) {
        for (const QAction *action : field->menu()->actions()) {
            // The object names serve as keys because chooseEntry() looks the same actions up by
            // object name.
            keys.append(action->objectName());
        }
    }
    return keys;
}

/// Clicks the entry `key` of the open menu of the dropdown `name`.
void chooseEntry(test::SceneScreens &screens, const QString &name, const QString &key)
{
    // The field is used without a null check, so openMenu() must have found and opened it before.
    // A failing QVERIFY here marks the test as failed but returns only from this helper; the
    // calling test runs on.
    QMenu *menu = screens.find<presentation::QvDropdownField>(name)->menu();
    QVERIFY(menu != nullptr);
    auto *action = menu->findChild<QAction *>(key);
    QVERIFY2(action != nullptr, qPrintable(key));
    // The click lands on the centre of the entry's rectangle, in the menu's own coordinates, so
    // the choice takes the path of a real mouse press instead of a direct trigger().
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    presentation::test::OverlayTestWindow::settle();
}

} // namespace

// Each test builds its own SceneScreens, so no selection, filter or request log carries over from
// one test to the next. A slot ending in _data supplies the rows for the slot of the same name.
class TestScenesTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tapOpensLongPressSelects()
    {
        test::SceneScreens screens;
        // The waiting comes first because a tile that is still updating has its press disabled,
        // and the clicks below need both tiles to react.
        QVERIFY(test::runUntil([&] { return tilesReady(screens); }));
        QCOMPARE(tileName(screens, 0), u"Evening"_s);
        QCOMPARE(tileName(screens, 1), u"Morning"_s);

        // The right button takes the part of the long press here: it starts the selection with the
        // pressed tile and brings up the sheet.
        screens.click(u"SceneTile_0"_s, Qt::RightButton);
        QVERIFY(screens.waitFor(u"SceneOverviewActionsBottomSheet"_s));
        // The holder is fetched once and asked again after each tap, so the counts below follow
        // the live selection.
        const auto selection = scenesTab(screens)->selection();
        QCOMPARE(selection->selection().size(), 1);
        // While selecting, a tap toggles instead of opening.
        screens.click(u"SceneTile_1"_s);
        QCOMPARE(selection->selection().size(), 2);
        // Still one route on the stack, so the tap on the second tile changed the selection
        // without opening its details.
        QCOMPARE(screens.router->routeNames().size(), 1);
        screens.click(u"SceneTile_1"_s);
        screens.click(u"SceneTile_0"_s);
        // The count went from 1 to 2 and, with both tiles tapped again, back to 0. An empty
        // selection ends the selecting mode, and the sheet has to go with it.
        QVERIFY(!selection->hasSelection());
        QVERIFY(test::runUntil(
            [&] { return screens.find(u"SceneOverviewActionsBottomSheet"_s) == nullptr; }));

        // The same tap that toggled before now opens the details, because nothing is selected any
        // more.
        screens.click(u"SceneTile_1"_s);
        QCOMPARE(screens.router->routeNames().last(), u"SceneDetailsRoute"_s);
        QVERIFY(screens.waitFor(u"SceneDetailsRoutePage"_s));
    }

    void aPressedSceneStaysInViewWhenTheSheetOpens()
    {
        // In a small window the sheet took the place of the scene pressed at
        // the bottom, so the installer lost sight of what they had selected.
        test::SceneScreens screens(test::sceneSite(), QSize(640, 480));
        QVERIFY(test::runUntil([&] { return tilesReady(screens); }));
        auto *scroll = screens.find<QScrollArea>(u"SceneOverviewScrollable"_s);
        QVERIFY(scroll != nullptr);
        // Maps the tile's rectangle into the viewport's coordinates and asks for all of it to lie
        // inside, so a tile that is only partly scrolled out counts as not in view.
        const auto inView = [&](const QString &name) {
            QWidget *tile = screens.find(name);
            const QRect shown(tile->mapTo(scroll->viewport(), QPoint()), tile->size());
            return scroll->viewport()->rect().contains(shown);
        };
        // The tile has to be in view before the press; otherwise the check after the sheet opens
        // would not tell what the sheet did.
        QVERIFY(inView(u"SceneTile_1"_s));

        screens.click(u"SceneTile_1"_s, Qt::RightButton);
        QVERIFY(screens.waitFor(u"SceneOverviewActionsBottomSheet"_s));
        // The sheet's arrival changes the layout, so pending events are worked off before
        // positions are measured.
        presentation::test::OverlayTestWindow::settle();
        QVERIFY(inView(u"SceneTile_1"_s));
        QCOMPARE(scenesTab(screens)->selection()->selection().size(), 1);

        // Back up with the wheel to the first scene and tap it: the list
        // stays where the installer scrolled it, also through a new layout
        // (a larger window, a theme switch), which pulled it back to the
        // scene of the long press.
        const QPoint inside = scroll->viewport()->rect().center();
        // Stops at the top of the list, or after ten turns so that a list that refuses to scroll
        // cannot hang the test; the check after the loop then reports it.
        for (int turn = 0; turn < 10 && scroll->verticalScrollBar()->value() > 0; ++turn) {
            // An angle delta of 120 is one notch of a common mouse wheel, and a positive value
            // scrolls up. The pixel delta is left empty, so the angle alone decides the distance.
            QWheelEvent wheel(inside, scroll->viewport()->mapToGlobal(inside), {}, {0, 120},
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
            presentation::test::OverlayTestWindow::settle();
        }
        QVERIFY(inView(u"SceneTile_0"_s));
        screens.click(u"SceneTile_0"_s);
        // The scene of the long press and the one just tapped. The tap must add to the selection
        // without moving the list.
        QCOMPARE(scenesTab(screens)->selection()->selection().size(), 2);
        QVERIFY(inView(u"SceneTile_0"_s));
        // Ten pixels more in height are enough to force a new layout while the window stays too
        // small to make the check pointless.
        screens.window.root->resize(640, 490);
        presentation::test::OverlayTestWindow::settle();
        QVERIFY(inView(u"SceneTile_0"_s));
    }

    void defaultScenes_data()
    {
        QTest::addColumn<QStringList>("eveningGroups");
        QTest::addColumn<bool>("refused");
        // Both scenes then drive group 101, and two defaults cannot share a group.
        QTest::newRow("sharing Hall: the notice, nothing written") << QStringList{u"101"_s} << true;
        QTest::newRow("disjoint: both become default") << QStringList{u"102"_s} << false;
    }

    void defaultScenes()
    {
        QFETCH(QStringList, eveningGroups);
        QFETCH(bool, refused);
        test::SceneScreens screens;
        // Scene 201 is Morning and keeps group 101 in both rows; only the groups of 202, Evening,
        // change. So {101} overlaps and {102} does not.
        screens.assign(u"201"_s, {u"101"_s});
        screens.assign(u"202"_s, eveningGroups);
        QVERIFY(test::runUntil([&] { return tilesReady(screens); }));
        screens.click(u"SceneTile_0"_s, Qt::RightButton);
        screens.click(u"SceneTile_1"_s);
        // Cleared after the set-up and the selecting, so that the writes checked below come from
        // the default action alone.
        screens.session.standIn->clearRequestLog();

        screens.click(u"BottomSheetKeys.setDefault"_s);
        if (refused) {
            QVERIFY(screens.waitFor(u"QvNoticeOkButton"_s));
            screens.click(u"QvNoticeOkButton"_s);
            // The check follows the closing of the notice, so it also covers a write that
            // confirming the notice might have started.
            QVERIFY(screens.writes().isEmpty());
            // The selection and the sheet stay for another choice.
            QCOMPARE(scenesTab(screens)->selection()->selection().size(), 2);
            QVERIFY(screens.find(u"SceneOverviewActionsBottomSheet"_s) != nullptr);
            return;
        }
        QVERIFY(test::runUntil([&] {
            // Settling is part of the polled condition, so writes that begin after the first pass
            // are settled too.
            screens.settleWrites();
            return screens.scene(u"201"_s).isDefault() && screens.scene(u"202"_s).isDefault();
        }));
        const QStringList written = screens.writes();
        // Looks for each id anywhere in the log, so the order of the two writes does not matter.
        // On failure the whole log is printed.
        QVERIFY2(!written.filter(u"201"_s).isEmpty() && !written.filter(u"202"_s).isEmpty(),
                 qPrintable(written.join(u'\n')));
        // A successful change ends the selection, unlike the refused one above.
        QVERIFY(test::runUntil([&] { return !scenesTab(screens)->selection()->hasSelection(); }));
    }

    void createDialogChecksTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("message");
        // Three blanks trim to nothing, so the name counts as empty although the field holds text.
        QTest::newRow("blanks only") << u"   "_s << false << u"At least one character required"_s;
        // 2 + 32 + 1 = 35 characters are typed, but the limit of 32 applies to the trimmed name,
        // so this row is allowed.
        QTest::newRow("32 characters between blanks")
            << (u"  "_s + QString(32, u'x') + u" "_s) << true << QString();
        QTest::newRow("33 characters")
            << QString(33, u'x') << false << u"The entered name is too long"_s;
    }

    void createDialogChecksTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        QFETCH(QString, message);
        test::SceneScreens screens;
        QVERIFY(test::runUntil([&] { return tilesReady(screens); }));
        screens.click(u"FloatingActionButton"_s);
        QVERIFY(screens.waitFor(u"CreateSceneNameTextField"_s));
        auto *create = screens.find<presentation::QvButton>(u"CreateSceneDialogConfirmButton"_s);
        // Before anything is typed the button has no action, so an untouched dialog cannot create
        // a scene.
        QVERIFY(!create->hasAction());
        screens.type(u"CreateSceneNameTextField"_s, name);
        QCOMPARE(create->hasAction(), allowed);
        auto *box =
            screens.find<presentation::QvTextInputField>(u"CreateSceneNameTextField"_s)->box();
        // No error reads as a null string here, which lets the allowed row go through the same
        // comparison as the refused ones.
        QCOMPARE(box->errorText().value_or(QString()), message);
        if (!allowed) {
            return;
        }
        screens.session.standIn->clearRequestLog();
        screens.click(u"CreateSceneDialogConfirmButton"_s);
        // The name is stored trimmed; the dialog closes with the new scene.
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            // A depth of 0 means that the overlay host holds no panel any more, so the dialog has
            // closed.
            return screens.window.host->depth() == 0;
        }));
        // The quote directly after the 32 letters shows that the trailing blank was cut off before
        // sending.
        QVERIFY(screens.writes()
                    .filter(u"POST rest/devices/scenes"_s)
                    .first()
                    .contains(QString(32, u'x') + u'"'));
        QVERIFY(test::runUntil([&] { return tileShows(screens, QString(32, u'x')); }));
    }

    void sceneTileContentStandsInItsMiddle()
    {
        // The pictogram stood 8 in from the border and the name in the top half.
        test::SceneScreens screens;
        QVERIFY(test::runUntil([&] { return tilesReady(screens); }));
        QWidget *tile = screens.find(u"SceneTile_0"_s);
        auto *icon = tile->findChild<presentation::QvAppIcon *>();
        auto *name = tile->findChild<presentation::QvLabel *>(u"SceneTileName"_s);
        QVERIFY(icon != nullptr && name != nullptr);
        // The left edge is measured from the tile itself and has to equal the large inset exactly,
        // whatever the tile's place in the grid.
        QCOMPARE(icon->mapTo(tile, QPoint()).x(),
                 presentation::Insets::px(presentation::Insets::lg()));
        // The middle of the label in tile coordinates may be off by less than a sixth of the
        // tile's height. In a tile 60 high the middle is 30 and the tolerance 10, so 21 to 39
        // pass.
        const int nameMiddle = name->mapTo(tile, name->rect().center()).y();
        QVERIFY2(qAbs(nameMiddle - tile->height() / 2) < tile->height() / 6,
                 qPrintable(u"%1 of %2"_s.arg(nameMiddle).arg(tile->height())));
    }

    void templatesFollowTheSceneList()
    {
        test::SceneScreens screens;
        // Gives Morning a group of its own choosing for the test, so the write at the end can show
        // which template was used.
        screens.assign(u"201"_s, {u"101"_s});
        QVERIFY(test::runUntil([&] { return tilesReady(screens); }));
        screens.click(u"FloatingActionButton"_s);
        QVERIFY(screens.waitFor(u"CreateSceneTemplateDropdown"_s));
        const QString template_ = u"CreateSceneTemplateDropdownItem_"_s;
        // The entry without a template stands first, then the scenes by name.
        QCOMPARE(openMenu(screens, u"CreateSceneTemplateDropdown"_s),
                 (QStringList{template_ + u"NoTemplate"_s, template_ + u"Evening"_s,
                              template_ + u"Morning"_s}));
        chooseEntry(screens, u"CreateSceneTemplateDropdown"_s, template_ + u"Morning"_s);

        // A scene made elsewhere while the dialog is open sorts first.
        const domain::LightScene aisle =
            test::runTask(screens.session.get<domain::LightSceneCreateService>()->createScene(
                u"defaulticon"_s, u"Aisle"_s, std::nullopt));
        // Announces the new scene on the event bus while the dialog stays open, which is what the
        // template list has to react to.
        screens.session.get<core::EventBus>()->fire(
            application::UpdateFinished<domain::LightScene>({aisle}));
        QVERIFY(test::runUntil([&] {
            // The menu is opened anew on each pass to read its current entries, and closed again
            // so that the next click opens it instead of meeting an open one.
            const QStringList keys = openMenu(screens, u"CreateSceneTemplateDropdown"_s);
            screens.find<presentation::QvDropdownField>(u"CreateSceneTemplateDropdown"_s)
                ->menu()
                ->close();
            // Aisle moves Morning from position 2 to 3 and puts Evening at 2, so a choice
            // remembered by position would now point to Evening.
            return keys.contains(template_ + u"Aisle"_s);
        }));

        // Morning is still the template: the new scene gets its group.
        screens.type(u"CreateSceneNameTextField"_s, u"Night"_s);
        // Leaves the creation of Aisle out of the log before Night is created.
        screens.session.standIn->clearRequestLog();
        screens.click(u"CreateSceneDialogConfirmButton"_s);
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            return screens.window.host->depth() == 0;
        }));
        QVERIFY(!screens.writesTo(u"POST rest/devices/lights/groups/101"_s).isEmpty());
    }

    void aSceneTheFilterHidesBringsTheWarning()
    {
        test::SceneScreens screens;
        QVERIFY(test::runUntil([&] { return tilesReady(screens); }));
        auto filter = screens.context->structureFilter();
        // Runs the selection to its end, so the filter is in force before the page is checked.
        test::runTask(filter->selectStructure(u"402"_s));
        // No scene drives a group of the floor: the filter tile, and the add button still works.
        QVERIFY(screens.waitFor(u"NoFilteredScenesInfoTile"_s));
        screens.click(u"FloatingActionButton"_s);
        QVERIFY(screens.waitFor(u"CreateSceneNameTextField"_s));
        screens.type(u"CreateSceneNameTextField"_s, u"Night"_s);
        screens.click(u"CreateSceneDialogConfirmButton"_s);
        QVERIFY(test::runUntil([&] {
            screens.settleWrites();
            // Waits for the message rather than for the dialog to close, since the message is what
            // this test is about.
            return screens.messenger->current() != nullptr;
        }));
        QCOMPARE(screens.messenger->current()->objectName(), u"SceneCreateFilterWarning"_s);
    }
};

// QTEST_MAIN supplies main(), and the moc file has to be included because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(TestScenesTab)
#include "tst_scenes_tab.moc"
