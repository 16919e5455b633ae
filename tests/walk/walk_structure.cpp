// The structures tab: the overview of the stand-in's site, built up through
// the naming dialogs, and the context menus of its entries; then, on a
// premium gateway of its own, a drawing of the benchmark's kind imported,
// reviewed and uploaded, and a second building beside it.

#include "area_walks.h"
#include "program_walk.h"
#include "stand_in_process.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "application/platform_interfaces/file_picker.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "infrastructure/structure_import/plan_generator.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "presentation/shell/app_routes.h"
#include "support/loopback_host.h"
#include "support/platform/fake_file_picker.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace orbilume::walk {

namespace {

// The naming dialogs for buildings, floors and renaming share this field name, so a step must
// close or confirm one dialog before it waits for the next.
const QString kField = u"QvDialogTextField"_s;
const QString kTree = u"StructureTree"_s;

// Fetched anew at each use instead of being kept, so a tree that the page has rebuilt is never
// reached through an old pointer. Throws when the tree is not visible.
QTreeWidget *structureTree(const WalkedProgram &program)
{
    auto *tree = qobject_cast<QTreeWidget *>(program.require(kTree));
    if (!tree) {
        throw WalkFailure(u"the structure tree is no tree"_s);
    }
    return tree;
}

/// The model index of the row at `path` (row numbers from the top level down).
QModelIndex rowAt(const QTreeWidget *tree, std::initializer_list<int> path, int column)
{
    // An invalid index stands for the top level. For the path {0, 0} the first round gives the
    // first building and the second round its first floor. Rows above the last one have to exist,
    // as their index is the parent of the next.
    QModelIndex index;
    for (const int row : path) {
        // Always column 0, because child rows hang below the first column; the wanted column is
        // chosen only at the end.
        index = tree->model()->index(row, 0, index);
    }
    return index.sibling(index.row(), column);
}

/// Presses the option button (the three dots) of the row at `path`.
void pressOptions(const WalkedProgram &program, std::initializer_list<int> path)
{
    QTreeWidget *tree = structureTree(program);
    // The options sit in column 1. A row that does not exist or lies below a collapsed one has no
    // valid rectangle.
    const QRect place = tree->visualRect(rowAt(tree, path, 1));
    if (!place.isValid()) {
        throw WalkFailure(u"the structure row has no option button on screen"_s);
    }
    // The rectangle is in the viewport's coordinates, and the viewport is also the widget that
    // takes an item view's mouse events.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, place.center());
}

/// Opens the structure filter side sheet as a page's filter button does.
void openFilterSheet(WalkedProgram &program)
{
    // The holder factory below captures this pointer by value, so it does not depend on this
    // function's locals if it is called after the return.
    core::ServiceRegistry *registry = &program.registry();
    presentation::openStructureFilter(
        program.window(),
        presentation::StructureFilterSources{
            .filter = registry->get<application::StructureFilterCubit>(),
            .makeSheetHolder =
                [registry](application::FilterParams params) {
                    return registry->getWithParams<application::StructureFilterSideSheetCubit,
                                                   application::FilterParams>(std::move(params));
                },
            .texts = registry->get<l10n::AppLocalizations>(),
        },
        false, true);
}

/// Taps the entry at `row` below the first entry of the selection tree `name`.
void tapSelectionEntry(const WalkedProgram &program, int row,
                       const QString &name = u"StructureSelectionTree"_s)
{
    // Any item view will do, since trees with different names are tapped through here.
    auto *tree = qobject_cast<QAbstractItemView *>(program.require(name));
    if (!tree) {
        throw WalkFailure(u"the structure selection tree is no item view"_s);
    }
    // Row 0 is the first child of the tree's first entry, row 1 the second; the first entry itself
    // cannot be reached this way.
    const QModelIndex entry = tree->model()->index(row, 0, tree->model()->index(0, 0));
    // Scrolling comes before the rectangle is read, as it moves the rows within the viewport.
    tree->scrollTo(entry);
    const QRect place = tree->visualRect(entry);
    // A tree as high as its rows scrolls with its page.
    for (QWidget *parent = tree->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent)) {
            // The centre is mapped to the page's content, where `ensureVisible` expects it. The
            // margin is a full row height: for a row of 40 pixels, 40 are kept above and below the
            // centre though 20 would reach its edges. The rectangle stays right for the click, as
            // only the tree as a whole moves.
            const QPoint centre = tree->viewport()->mapTo(area->widget(), place.center());
            area->ensureVisible(centre.x(), centre.y(), 0, place.height());
        }
    }
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, place.center());
}

/// Presses the button inside the kit control `name` (such as the status button).
void pressInside(const WalkedProgram &program, const QString &name)
{
    // A click sent to the outer control would not reach the button, since the test delivers it to
    // the very widget it is given. The first button found below the control is taken.
    auto *button = program.require(name)->findChild<QAbstractButton *>();
    if (!button) {
        throw WalkFailure(name + u" holds no button"_s);
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

/// The number of rows below the row at `path`.
int childrenAt(const WalkedProgram &program, std::initializer_list<int> path)
{
    // Counted below column 0, where the children hang. Placeholder rows count like real ones.
    QTreeWidget *tree = structureTree(program);
    return tree->model()->rowCount(rowAt(tree, path, 0));
}

} // namespace

// Ends the slide of every visible side sheet and tells whether there was one. False with no sheet
// open lets it serve as a condition to wait on, but asking has the effect of moving the sheets.
bool sheetsInPlace(const WalkedProgram &program)
{
    bool open = false;
    for (auto *route : program.window()->findChildren<presentation::QvSideSheetRoute *>()) {
        if (route->isVisible()) {
            route->finishTransition();
            open = true;
        }
    }
    return open;
}

// Needs a session on a site without buildings. It leaves one building with one floor behind and
// the dashboard open.
void walkStructure(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(WalkStep{
        .name = u"structures-empty"_s,
        .shows = u"StructureOverviewSelectCreateButton"_s,
        .action = [&] { program.openTab(u"StructuresTabRouter"_s); },
        .note = u"the menu bar comes with the session view"_s,
    });
    // The dialog opened here is used by the next two steps as well: one for a refused name, one
    // for the accepted one.
    walk.step(u"structures-create-building"_s, kField,
              [&] { program.click(u"StructureOverviewSelectCreateButton"_s); });
    // A name of 41 characters has to be refused with an error at the field. The dialog stays open,
    // and the next `type` clears the field first, so nothing of this name is left over.
    walk.step(WalkStep{
        .name = u"structures-name-too-long"_s,
        .shows = kField,
        .action = [&] { program.type(kField, QString(41, u'x')); },
        .ready = [&] { return program.errorOf(kField).has_value(); },
    });
    walk.step(u"structures-overview"_s, kTree, [&] {
        program.type(kField, u"Headquarters"_s);
        program.click(u"QvDialogConfirm"_s);
    });
    // The path {0} is the building just made; below, {0, 0} is its first floor.
    walk.step(WalkStep{
        .name = u"structures-building-menu"_s,
        .shows = u"NewFloorMenuEntry"_s,
        .action = [&] { pressOptions(program, {0}); },
        .ready = [&] { return program.sideSheetsInPlace(); },
    });
    walk.step(u"structures-create-floor"_s, kField, [&] { program.click(u"NewFloorMenuEntry"_s); });
    walk.step(WalkStep{
        .name = u"structures-floor-added"_s,
        .shows = kTree,
        .action =
            [&] {
                program.type(kField, u"Ground floor"_s);
                program.click(u"QvDialogConfirm"_s);
            },
        // The new floor shows, with the row that says it has no rooms yet.
        .ready =
            [&] {
                return childrenAt(program, {0, 0}) == 1;
            },
    });
    walk.step(WalkStep{
        .name = u"structures-floor-menu"_s,
        .shows = u"NewRoomMenuEntry"_s,
        .action =
            [&] {
                pressOptions(program, {0, 0});
            },
        .ready = [&] { return program.sideSheetsInPlace(); },
    });
    walk.step(u"structures-rename-floor"_s, kField, [&] { program.click(u"RenameMenuEntry"_s); });
    // The space at the end is the point: a name that differs from the present one only by it is
    // still refused.
    walk.step(WalkStep{
        .name = u"structures-own-name-refused"_s,
        .shows = kField,
        .action = [&] { program.type(kField, u"Ground floor "_s); },
        .ready = [&] { return program.errorOf(kField).has_value(); },
    });
    // Leaves the rename dialog with Esc, so the floor keeps its name.
    program.closeDialog();
    walk.step(WalkStep{
        .name = u"structures-filter-sheet"_s,
        .shows = u"ResetFilterButton"_s,
        .action = [&] { openFilterSheet(program); },
        .ready = [&] { return program.sideSheetsInPlace(); },
        .note = u"the filter buttons come with the pages they filter"_s,
    });
    // Taps the first entry below the tree's top entry, in the sheet the step before left open.
    walk.step(u"structures-filter-floor-chosen"_s, u"StructureSelectionTree"_s,
              [&] { tapSelectionEntry(program, 0); });
    program.closeDialog();
    program.openTab(u"DashboardTabRouter"_s);
}

// Brings its own gateway, so it starts on the connection page and must end logged out: the gateway
// object lives only until this function returns.
void walkStructureImport(ProgramWalk &walk, WalkedProgram &program)
{
    const QString password = u"Prem1um-pass"_s;
    const StandInProcess gateway(
        {.address = test::nextLoopbackHost(), .password = password, .premium = true});
    // A small plan of the benchmark's generator, picked in the file dialog.
    QTemporaryDir folder;
    // The file name matters later: the step with the taken name expects a building called like the
    // file without its ending. The temporary folder is deleted when `folder` goes out of scope, so
    // it has to outlive the import.
    const QString file = folder.filePath(u"Generated plan.dxf"_s);
    QFile drawing(file);
    // The file is written only if it could be opened; `write` reports a failure with -1.
    if (!drawing.open(QIODevice::WriteOnly) || drawing.write(test::generatePlan(24)) < 0) {
        throw WalkFailure(u"the drawing cannot be written"_s);
    }
    // Closing flushes the drawing to disk before the program reads it.
    drawing.close();
    // Sets the file dialog's answer in advance; the import button is clicked only afterwards.
    std::dynamic_pointer_cast<test::FakeFilePicker>(
        program.registry().get<application::FilePicker>())
        ->openResult = {file};

    program.logInTrusting(gateway.address(), u"administrator"_s, password);
    // `scrollTo` does two things here: each poll scrolls towards the button, and the step is ready
    // only when the button lies fully in view.
    walk.step(WalkStep{
        .name = u"structures-premium-empty"_s,
        .shows = u"StructureOverviewSelectImportButton"_s,
        .action = [&] { program.openTab(u"StructuresTabRouter"_s); },
        .ready = [&] { return program.scrollTo(u"StructureOverviewSelectImportButton"_s); },
        .note = u"the menu bar comes with the session view"_s,
    });
    walk.step(u"structures-import-review"_s, u"StructureOverviewImportDxfButton"_s,
              [&] { program.click(u"StructureOverviewSelectImportButton"_s); });
    // The status control is a compound one, so the button inside it is pressed.
    walk.step(u"structures-import-status"_s, u"ImportStatusDialog"_s,
              [&] { pressInside(program, u"StatusActionButton"_s); });
    program.closeDialog();
    // Row 1 is the second entry below the first one of the review's tree. It has to be tapped
    // before the import button, as the review is over after that.
    walk.step(u"structures-import-room-unticked"_s, u"FloorStructure"_s,
              [&] { tapSelectionEntry(program, 1, u"FloorStructure"_s); });
    // The import is done when the tree has exactly one building; the site had none before.
    walk.step(WalkStep{
        .name = u"structures-imported"_s,
        .shows = kTree,
        .action = [&] { program.click(u"StructureOverviewImportDxfButton"_s); },
        .ready = [&] { return structureTree(program)->topLevelItemCount() == 1; },
    });
    walk.step(WalkStep{
        .name = u"structures-page-menu"_s,
        .shows = u"StructureOverviewAddBuildingMenuEntry"_s,
        .action = [&] { program.click(u"StructureOverviewMenuButton"_s); },
        .ready = [&] { return program.sideSheetsInPlace(); },
    });
    walk.step(u"structures-create-second-building"_s, kField,
              [&] { program.click(u"StructureOverviewAddBuildingMenuEntry"_s); });
    // The space in front must not make the name a new one: it still counts as that of the imported
    // building. The dialog stays open for the next step to type a free name.
    walk.step(WalkStep{
        .name = u"structures-building-name-taken"_s,
        .shows = kField,
        .action = [&] { program.type(kField, u" Generated plan"_s); },
        .ready = [&] { return program.errorOf(kField).has_value(); },
    });
    walk.step(WalkStep{
        .name = u"structures-two-buildings"_s,
        .shows = kTree,
        .action =
            [&] {
                program.type(kField, u"Headquarters"_s);
                program.click(u"QvDialogConfirm"_s);
            },
        .ready =
            [&] {
                QTreeWidget *tree = structureTree(program);
                // As long as the second building is not in the tree the poll answers false, so the
                // scrolling below never asks for an item that does not exist.
                if (tree->topLevelItemCount() != 2) {
                    return false;
                }
                // The new building is the step's subject: bring it into view.
                tree->scrollToItem(tree->topLevelItem(1));
                return true;
            },
    });
    program.logOut();
}

} // namespace orbilume::walk
