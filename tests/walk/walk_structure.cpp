// The structures tab: the overview of the stand-in's site, built up through
// the naming dialogs, and the context menus of its entries.

#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "application/light_management/building_structure/building_structure_file_import_cubit.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "application/light_management/structure_filter/structure_filter_side_sheet_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "presentation/shell/app_routes.h"
#include "support/run_task.h"

#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace orbilume::walk {

namespace {

const QString kField = u"QvDialogTextField"_s;
const QString kTree = u"StructureTree"_s;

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
    QModelIndex index;
    for (const int row : path) {
        index = tree->model()->index(row, 0, index);
    }
    return index.sibling(index.row(), column);
}

/// Presses the option button (the three dots) of the row at `path`.
void pressOptions(const WalkedProgram &program, std::initializer_list<int> path)
{
    QTreeWidget *tree = structureTree(program);
    const QRect place = tree->visualRect(rowAt(tree, path, 1));
    if (!place.isValid()) {
        throw WalkFailure(u"the structure row has no option button on screen"_s);
    }
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, place.center());
}

/// Puts every open side sheet at its place at once (a sheet opened from a
/// press may not have started its slide yet), so that the picture shows it.
bool sheetsInPlace(const WalkedProgram &program)
{
    return program.sideSheetsInPlace();
}

/// Opens the structure filter side sheet as a page's filter button does.
void openFilterSheet(WalkedProgram &program)
{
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

/// Taps the entry at `row` of the structure selection tree's first building.
void tapSelectionEntry(const WalkedProgram &program, int row)
{
    auto *tree = qobject_cast<QTreeWidget *>(program.require(u"StructureSelectionTree"_s));
    if (!tree) {
        throw WalkFailure(u"the structure selection tree is no tree"_s);
    }
    const QRect place = tree->visualRect(tree->model()->index(row, 0, tree->model()->index(0, 0)));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, place.center());
}

/// The review of the small drawing of the tests as a new building, read by
/// the program's own importer.
presentation::StructureImportRoute importedDrawing(WalkedProgram &program)
{
    const QString path = QStringLiteral(QT_TESTCASE_SOURCEDIR)
                         + u"/../infrastructure/structure_import/fixtures/floor_mm.dxf"_s;
    auto scanner = program.registry().get<domain::FileImportTaskScanner>();
    const auto tasks = test::runTask(scanner->identifyImportTasksFromPaths({path}));
    if (tasks.size() != 1) {
        throw WalkFailure(u"the test drawing was not found"_s);
    }
    domain::ImportResult result = test::runTask(tasks.front()->run());
    const domain::Building building =
        program.registry().get<application::BuildingStructureFileImportCubit>()->buildingFor(
            result, QString());
    return presentation::StructureImportRoute(
        presentation::StructureImportRouteArgs{std::move(result), building});
}

/// The number of rows below the row at `path`.
int childrenAt(const WalkedProgram &program, std::initializer_list<int> path)
{
    QTreeWidget *tree = structureTree(program);
    return tree->model()->rowCount(rowAt(tree, path, 0));
}

} // namespace

void walkStructure(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(WalkStep{
        .name = u"structures-empty"_s,
        .shows = u"StructureOverviewSelectCreateButton"_s,
        .action = [&] { program.openTab(u"StructuresTabRouter"_s); },
        .note = u"opened by the walk: the menu bar comes with the session view"_s,
    });
    walk.step(u"structures-create-building"_s, kField,
              [&] { program.click(u"StructureOverviewSelectCreateButton"_s); });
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
    walk.step(WalkStep{
        .name = u"structures-building-menu"_s,
        .shows = u"NewFloorMenuEntry"_s,
        .action = [&] { pressOptions(program, {0}); },
        .ready = [&] { return sheetsInPlace(program); },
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
    walk.step(u"structures-floor-menu"_s, u"NewRoomMenuEntry"_s, [&] {
        pressOptions(program, {0, 0});
    });
    walk.step(u"structures-rename-floor"_s, kField, [&] { program.click(u"RenameMenuEntry"_s); });
    walk.step(WalkStep{
        .name = u"structures-own-name-refused"_s,
        .shows = kField,
        .action = [&] { program.type(kField, u"Ground floor "_s); },
        .ready = [&] { return program.errorOf(kField).has_value(); },
    });
    program.closeDialog();
    walk.step(WalkStep{
        .name = u"structures-filter-sheet"_s,
        .shows = u"ResetFilterButton"_s,
        .action = [&] { openFilterSheet(program); },
        .ready = [&] { return sheetsInPlace(program); },
        .note = u"opened by the walk: the filter buttons come with the pages they filter"_s,
    });
    walk.step(u"structures-filter-floor-chosen"_s, u"StructureSelectionTree"_s,
              [&] { tapSelectionEntry(program, 0); });
    program.closeDialog();
    walk.step(WalkStep{
        .name = u"structures-import-review"_s,
        .shows = u"StructureOverviewImportDxfButton"_s,
        .action = [&] { program.push(importedDrawing(program)); },
        .note = u"opened by the walk: the drawing is read without the system file dialog"_s,
    });
    walk.step(WalkStep{
        .name = u"structures-imported"_s,
        .shows = kTree,
        .action = [&] { program.click(u"StructureOverviewImportDxfButton"_s); },
        .ready = [&] { return structureTree(program)->topLevelItemCount() == 2; },
    });
    program.openTab(u"DashboardTabRouter"_s);
}

} // namespace orbilume::walk
