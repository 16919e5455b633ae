/*
 * Drives the building structure screens through real widgets and checks what a user would see: the
 * overview page with its menus and tree, the import dialogs and review, the status report, and the
 * filter and scene side sheets. The usual path is that fake repositories feed a state holder, a
 * widget shows that holder in an overlay test window, mouse or key events go in, and the test
 * reads widget state, holder state, reported signals or painted pixels. Work is queued between
 * those steps, so a test pumps events with settle, flushEvents or runUntil before it reads a
 * result. Two fixtures, Site and FilterSite, share one set of repositories among the objects of a
 * test, so a change made on one side reaches the other.
 */
#include "application/building_structure/building_structure_customization_cubit.h"
#include "application/building_structure/building_structure_file_import_cubit.h"
#include "application/building_structure/building_structure_overview_cubit.h"
#include "application/building_structure/structure_notifier.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/selection/selection_cubits.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "core/completer.h"
#include "core/event_bus.h"
#include "core/uuid_service.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/groups/group.h"
#include "l10n/app_localizations.h"
#include "presentation/building_structure/import_structure_notification.h"
#include "presentation/building_structure/import_structure_process.h"
#include "presentation/building_structure/structure_import_page.h"
#include "presentation/building_structure/structure_overview_page.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_lazy_column.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/scene_single_selection_side_sheet.h"
#include "presentation/kit/structure/building_structure_status_dialog.h"
#include "presentation/kit/structure/building_structure_status_model.h"
#include "presentation/kit/structure/filter_and_groups_side_sheet.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "presentation/kit/structure/structure_selection_tree.h"
#include "presentation/support/overlay_test_window.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"
#include "support/platform/fake_file_picker.h"
#include "support/run_task.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace orbilume;
using namespace Qt::StringLiterals;
using presentation::QvButton;
using presentation::StructureOverviewPage;
namespace pt = presentation::test;

namespace {

// The overview's state holder together with the fakes it works on. Members are initialised in the
// order they are declared, so the repositories must stay above the relations that are built from
// them; the overview is made last, in the constructor body, once the stored buildings are in
// place.
struct Site
{
    // Stores the buildings first and flushes events before the overview is made, so nothing queued
    // by the store is still pending when the overview starts. An empty list gives the overview's
    // empty state, which the tile tests rely on.
    explicit Site(std::vector<domain::Building> stored, bool premium = false)
    {
        buildings->store(stored);
        test::flushEvents();
        // The flag is captured by value because the overview keeps the callback after the
        // constructor's parameter is gone. The uuid service is shared by the factory and the
        // overview.
        overview = std::make_shared<application::BuildingStructureOverviewCubit>(
            buildings, groups, std::make_shared<domain::BuildingFactory>(uuids), relations, uuids,
            [premium] { return premium; });
    }

    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    // Initialised from the two members above; moved before them, it would copy shared pointers
    // that have not been constructed yet.
    std::shared_ptr<domain::StructureGroupRelations> relations =
        std::make_shared<domain::StructureGroupRelations>(buildings, groups);
    std::shared_ptr<core::UuidService> uuids = std::make_shared<core::UuidService>();
    std::shared_ptr<application::BuildingStructureOverviewCubit> overview;
};

// Widgets and models that take the texts by reference do not keep them alive. Tests that pass
// *texts therefore hold this pointer in a local for as long as the widget is used.
std::shared_ptr<const l10n::AppLocalizations> english()
{
    return std::shared_ptr<const l10n::AppLocalizations>(l10n::lookupAppLocalizations(u"en"));
}

// Enables import and supplies a device assignment callback that does nothing. With these actions
// the menus are expected to hold the assignment entry, so a menu test can tell what the entity
// itself rules out.
StructureOverviewPage::Actions allActions()
{
    return {.canImport = true, .assignDevices = [](QString) {}};
}

/// Takes the import notifications that reach the widget it watches.
class ImportNotificationCatcher : public QObject
{
public:
    // The callback is moved into the member and runs synchronously inside the event filter, so
    // whatever it captures by reference has to outlive the catcher.
    explicit ImportNotificationCatcher(std::function<void(const QString &)> onImport)
        : m_onImport(std::move(onImport))
    {}

protected:
    // Installed on a parent of the page, so it sees the notification where the surrounding
    // application would. Events of other types go on to the base class and reach the widget as
    // usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type check must come before the cast below: the static_cast is valid only for an
        // event that really is an import notification.
        if (event->type() != presentation::ImportStructureNotification::eventType()) {
            return QObject::eventFilter(watched, event);
        }
        // Accepting marks the notification as handled, and returning true afterwards keeps it from
        // the watched widget itself.
        event->accept();
        m_onImport(static_cast<presentation::ImportStructureNotification *>(event)->targetId());
        return true;
    }

private:
    std::function<void(const QString &)> m_onImport;
};

/// A search for drawings that finds none, once `gate` is opened.
class HeldScanner final : public domain::FileImportTaskScanner
{
public:
    // Completed by the test, which thereby decides how long the import stays in its loading state.
    core::Completer<> gate;

    // Ignores the paths and suspends until the gate is completed, then returns an empty task list.
    // The import holder is expected to turn that empty list into its noFilesFound state.
    QCoro::Task<Tasks> identifyImportTasksFromPaths(QStringList) override
    {
        // The awaitable is a named local so that it lives in the coroutine frame for the whole
        // suspension.
        auto waiting = gate.wait();
        co_await waiting;
        co_return Tasks();
    }
};

/// The overview of `site`, shown in `window`.
StructureOverviewPage *showOverview(Site &site, pt::OverlayTestWindow &window)
{
    // The page is created under window.page and the caller gets a plain pointer to look through,
    // not to delete. Its size is set before it is shown so that the first layout already has the
    // final width.
    auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
    page->resize(window.page->size());
    page->show();
    // Callers read row rectangles and grab pixels straight away, which needs the layout and the
    // first paint to be finished.
    pt::OverlayTestWindow::settle();
    return page;
}

using Model = presentation::BuildingStructureStatusModel;

/// The report's row or section reached by `rows` (row numbers from the top).
QModelIndex reportEntry(const QAbstractItemModel &model, std::initializer_list<int> rows)
{
    // An invalid index stands for the root in Qt's models, so the walk starts at the top level.
    // For example {1, 0, 3} is the second section, its first child, then that child's fourth row;
    // an empty list returns the invalid root.
    QModelIndex index;
    for (const int row : rows) {
        index = model.index(row, 0, index);
    }
    return index;
}

/// A drawing of one room at offset (1.5, 2), 2.8 high, with a luminaire,
/// a switch and a sensor, and an outline without a label that gave no room;
/// the author is missing.
std::shared_ptr<const domain::ImportResult> reportedDrawing()
{
    // The author is not set here, and neither are the other fields the report test expects to be
    // marked as missing. Filling one in changes the marks that test looks for.
    domain::ProjectMetaData meta;
    meta.projectName = u"Office"_s;
    meta.unit = domain::LinearDimensionUnit::meters;
    meta.version = u"AC1027"_s;
    const domain::Room room(u"r1"_s, domain::Name::withoutValidation(u"Hall"_s),
                            domain::RoomGeometry({{0, 0}, {4, 0}, {4, 3}}, 2.8, {1.5, 2}, {}), 0,
                            {test::position(u"p1"_s, {1.25, 1}, {}, domain::DeviceType::light),
                             test::position(u"p2"_s, {2, 1}, {}, domain::DeviceType::basicSwitch),
                             test::position(u"p3"_s, {3, 1}, {}, domain::DeviceType::basicSensor)});
    // This outline has no name, so the report has to identify it by its layer and its position (0,
    // 5). The other fields are the handle and the reason, which have report rows of their own.
    const domain::LeftOutRoom unnamed{
        {}, u"qv_OBP_Room"_s, {0, 5}, u"5A"_s, domain::LeftOutRoom::Reason::noLabel};
    return std::make_shared<const domain::ImportResult>(
        domain::ImportResult{u"plan.dxf"_s, meta, {room}, {unnamed}, 12});
}

/// A row of the report as painted: where its value starts and the colour
/// of its mark.
struct PaintedRow
{
    // The displayed title, which the column test also uses to decide which mark the row must
    // carry.
    QString title;
    // Stays at -1 when no ink was found after a wide gap, which the column test treats as a
    // failure.
    int valueX = -1;
    bool red = false;
    bool green = false;
};

/// Every row of the open report, each scrolled into view and read from the
/// painted list: the value starts at the first ink after a gap wider than
/// a space, past the title.
std::vector<PaintedRow> paintedRows(QTreeView &list)
{
    // Filled in the order the rows stand in the report, from top to bottom.
    std::vector<PaintedRow> rows;
    // The report has two or three top level sections. When nothing was left out, the index for the
    // third is invalid and the loop skips it.
    std::vector<QModelIndex> pending{list.model()->index(0, 0), list.model()->index(1, 0),
                                     list.model()->index(2, 0)};
    // The vector serves as a stack and is read from its back, so the sections are reversed to
    // bring the first one to the top.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        if (!index.isValid()) {
            continue;
        }
        // Children are pushed from last to first so that the first is popped next, giving a depth
        // first walk in display order. This has to come before the section check below, or the
        // rows inside a section would never be reached.
        for (int row = list.model()->rowCount(index) - 1; row >= 0; --row) {
            pending.push_back(list.model()->index(row, 0, index));
        }
        // Section headings carry no value or mark of their own, so they are walked through but not
        // recorded.
        if (index.data(Model::sectionRole).toBool()) {
            continue;
        }
        // Scrolling comes before the rectangle and the picture are taken, because both are
        // relative to the current scroll position. A row outside the viewport would have no pixels
        // to read.
        list.scrollTo(index);
        pt::OverlayTestWindow::settle();
        const QRect area = list.visualRect(index);
        // The fixed 32 bit format gives the later colour comparisons plain red, green and blue
        // values.
        const QImage image =
            list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Sampled close to the row's top right corner, where neither title nor value is expected
        // to be painted.
        const QColor background = image.pixelColor(area.right() - 2, area.top() + 3);
        // Tells whether column x of the row holds anything clearly different from the background.
        // The differences of the three channels are added up: on white, a grey of 215 gives 3 * 40
        // = 120 and does not count, while 214 gives 123 and does. Two pixels at the top and a few
        // at the bottom are left out so that neighbouring rows do not interfere.
        const auto ink = [&](int x) {
            for (int y = area.top() + 2; y < area.bottom() - 2; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                        + std::abs(c.blue() - background.blue())
                    > 120) {
                    return true;
                }
            }
            return false;
        };
        PaintedRow painted{index.data().toString()};
        bool titleSeen = false;
        int blank = 0;
        // Walks from the left and stops at the value. With an indentation of 40, a title inked
        // from 40 to 119 and a value at 200, the 40 blank columns in front are ignored because no
        // title has been seen yet, while the 80 blank columns after it make x = 200 the start of
        // the value.
        for (int x = area.left(); x < area.right() && painted.valueX < 0; ++x) {
            if (!ink(x)) {
                ++blank;
            } else if (!titleSeen || blank < 10) {
                // Ink after fewer than 10 blank columns still belongs to the title, so the gaps
                // between letters and words do not end it. Each such column sets the blank count
                // back to zero.
                titleSeen = true;
                blank = 0;
            } else {
                painted.valueX = x;
            }
        }
        // Only the middle line of the row is scanned, over its full width. The colour must match
        // exactly, so blended edge pixels do not count and the mark has to have some solid colour
        // on that line.
        for (int x = area.left(); x < area.right(); ++x) {
            // The mask drops the alpha byte, so the value can be compared with a plain RGB number.
            const QRgb pixel = image.pixel(x, area.center().y()) & 0xFFFFFF;
            painted.red = painted.red || pixel == 0xF44336;
            painted.green = painted.green || pixel == 0x4CAF50;
        }
        rows.push_back(painted);
    }
    return rows;
}

/// The selection tree's rows of the first entry's children, with the first entry.
QStringList shownRows(const QAbstractItemModel &model)
{
    // Reads one level below the first entry and nothing deeper. The entry's own text comes first,
    // so the result has one element more than the entry has children.
    QStringList rows;
    const QModelIndex floor = model.index(0, 0);
    rows.append(floor.data().toString());
    for (int row = 0; row < model.rowCount(floor); ++row) {
        rows.append(model.index(row, 0, floor).data().toString());
    }
    return rows;
}

/// One building with one floor and a room, its structure filter and the
/// sources of the filter's sheets.
struct FilterSite
{
    // The braces nest a building, its floors and their rooms. A test can pass its own buildings
    // instead, as the groups sheet test does to get a longer list.
    explicit FilterSite(std::vector<domain::Building> stored = {test::building(
                            u"B"_s, {test::floor(u"F1"_s, {test::room(u"R1"_s)})})})
        : site(std::move(stored))
    {
        // Runs after the members below have been initialised, so events queued while the filter
        // was being built are delivered before a test looks at it.
        test::flushEvents();
    }

    // Declared first because the filter and the sheet factory below take their repositories and
    // relations from it.
    Site site;
    std::shared_ptr<test::FakeLightSceneRepository> scenes =
        std::make_shared<test::FakeLightSceneRepository>();
    // Shared by the filter and by each sheet holder made below, which is how a choice in a sheet
    // and the filter's state are kept in step.
    std::shared_ptr<application::StructureNotifier> notifier =
        std::make_shared<application::StructureNotifier>();
    std::shared_ptr<application::StructureFilterCubit> filter =
        std::make_shared<application::StructureFilterCubit>(site.buildings, site.relations,
                                                            notifier, scenes, [] { return false; });
    // The factory lambda captures this, so the sources refer back to this very FilterSite. The
    // object must stay where it is and outlive any sheet that may still ask for a holder; a copy
    // of it would keep using the original's members.
    presentation::StructureFilterSources sources{
        .filter = filter,
        .makeSheetHolder =
            [this](application::FilterParams params) {
                // Each call makes a new holder for one sheet, on the same repositories, notifier
                // and relations as the filter. The parameters are moved on, as they belong to this
                // call alone.
                return std::make_shared<application::StructureFilterSideSheetCubit>(
                    site.buildings, site.groups, notifier, site.relations, std::move(params));
            },
        .texts = english(),
    };
};

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills the table for its
// namesake, which then runs once per row, and cleanup runs after each of these runs.
class TestStructureScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pages close their holders after they are gone.
    void cleanup() { pt::OverlayTestWindow::settle(); }

    // The flag reaches the page through the callback that Site hands to the overview, so both rows
    // use the same page code and the same allowed actions.
    void withoutBuildingsTheTilesShow_data()
    {
        QTest::addColumn<bool>("premium");
        QTest::newRow("without premium only the create tile") << false;
        QTest::newRow("premium also the import tile") << true;
    }

    // The create tile is required in both rows. Comparing the import tile's presence with the flag
    // checks both directions: it must exist with premium and must be absent without.
    void withoutBuildingsTheTilesShow()
    {
        QFETCH(bool, premium);
        Site site({}, premium);
        pt::OverlayTestWindow window;
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->resize(window.page->size());
        page->show();
        QVERIFY(window.find<QvButton>(u"StructureOverviewSelectCreateButton"_s));
        QCOMPARE(window.find<QvButton>(u"StructureOverviewSelectImportButton"_s) != nullptr,
                 premium);
    }

    // A short window scrolls the two tiles in one area instead of
    // squeezing them: each button keeps its height and scrolls into view.
    void aShortWindowScrollsTheEmptyTiles()
    {
        // Premium is needed to have both tiles; with the create tile alone there would be less to
        // squeeze.
        Site site({}, true);
        pt::OverlayTestWindow window(QSize(640, 300));
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->resize(window.page->size());
        page->show();
        pt::OverlayTestWindow::settle();
        const QList<QScrollArea *> areas = page->findChildren<QScrollArea *>();
        // A second scroll area, such as one per tile, would already break the single scrolling
        // surface wanted here.
        QCOMPARE(areas.size(), 1);
        QScrollArea *area = areas.first();
        for (const QString &name :
             {u"StructureOverviewSelectCreateButton"_s, u"StructureOverviewSelectImportButton"_s}) {
            auto *button = window.find<QvButton>(name);
            QVERIFY(button != nullptr);
            // Checked before any scrolling: a layout that made the tiles fit by shrinking them
            // would fail here although the button could still be brought into view.
            QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(name));
            // With margins of zero the area scrolls just far enough to show the button. The
            // position is mapped to the viewport afterwards, and the whole rectangle must lie
            // inside, not merely its centre.
            area->ensureWidgetVisible(button, 0, 0);
            const QRect shown(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
            QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(name));
        }
    }

    // The expected names are in display order, and the test compares them as lists, so an entry
    // that moves fails as well as one that is missing. The site has no premium, yet building and
    // floor still offer their own import.
    void theMenuOffersWhatTheEntityAllows_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("building") << u"B"_s
                                  << QStringList{u"RenameMenuEntry"_s, u"NewFloorMenuEntry"_s,
                                                 u"ImportMenuEntry"_s, u"DeleteMenuEntry"_s};
        QTest::newRow("floor with rooms")
            << u"F1"_s
            << QStringList{u"RenameMenuEntry"_s, u"DuplicateMenuEntry"_s,     u"NewRoomMenuEntry"_s,
                           u"ImportMenuEntry"_s, u"AssignDevicesMenuEntry"_s, u"DeleteMenuEntry"_s};
        QTest::newRow("floor without rooms: no device assignment")
            << u"F2"_s
            << QStringList{u"RenameMenuEntry"_s, u"DuplicateMenuEntry"_s, u"NewRoomMenuEntry"_s,
                           u"ImportMenuEntry"_s, u"DeleteMenuEntry"_s};
        QTest::newRow("room") << u"R1"_s
                              << QStringList{u"RenameMenuEntry"_s, u"AssignDevicesMenuEntry"_s,
                                             u"DeleteMenuEntry"_s};
    }

    // Opens the menu by the entity's id, without a click on a row, so the result depends on the
    // entity and the allowed actions and not on the tree's layout.
    void theMenuOffersWhatTheEntityAllows()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, entries);
        Site site({test::building(
            u"B"_s, {test::floor(u"F1"_s, {test::room(u"R1"_s)}), test::floor(u"F2"_s)})});
        pt::OverlayTestWindow window;
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->show();
        page->openEntityMenu(id);
        pt::OverlayTestWindow::settle();
        // The menu is an overlay panel of the window, not a child of the page, so it is looked up
        // there.
        QWidget *menu = window.topPanel();
        QVERIFY(menu);
        QStringList shown;
        // Searches the whole panel and keeps the widgets whose object name ends in MenuEntry;
        // labels and containers inside the entries are passed over. Renaming an entry's key
        // without that ending would make it vanish from this list.
        for (auto *entry : menu->findChildren<QWidget *>()) {
            if (entry->objectName().endsWith(u"MenuEntry"_s)) {
                shown.append(entry->objectName());
            }
        }
        QCOMPARE(shown, entries);
    }

    // The page menu's Import starts the import while the menu is still
    // open, then closes only the menu: what the import opened stays.
    void thePageMenuImportsBeforeItCloses()
    {
        Site site({}, true);
        pt::OverlayTestWindow window;
        // Three outcomes stay apart: unset means the notification never arrived, false means it
        // came after the menu had closed, true means the menu was still there.
        std::optional<bool> menuOpenAtImport;
        ImportNotificationCatcher catcher([&](const QString &target) {
            // A failed comparison inside the lambda leaves only the lambda. The failure is still
            // recorded for the test, but the test goes on.
            QCOMPARE(target, QString());
            menuOpenAtImport = window.topPanel() != nullptr
                               && window.topPanel()->findChild<presentation::QvContextMenu *>();
        });
        // The filter goes on the page's parent, where the notification arrives on its way up. The
        // catcher is declared after the window and is therefore destroyed first; Qt then removes
        // it from the widget's filters by itself.
        window.page->installEventFilter(&catcher);
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->show();
        page->openPageMenu();
        pt::OverlayTestWindow::settle();
        auto *entry =
            window.topPanel()->findChild<QWidget *>(u"StructureOverviewSelectFileMenuEntry"_s);
        QVERIFY(entry != nullptr);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        pt::OverlayTestWindow::settle();
        // The depth checked next must be zero: the catcher opens nothing, so once the menu has
        // closed itself no overlay may remain.
        QCOMPARE(menuOpenAtImport, std::optional<bool>(true));
        QCOMPARE(window.host->depth(), 0);
    }

    // The waiting dialog has no buttons, runs an indeterminate bar and
    // stays through Esc and a press beside it; only the next state ends it.
    void theWaitingDialogCannotBeDismissed()
    {
        pt::OverlayTestWindow window;
        // Its gate is still closed, so the import stays in the loading state for as long as the
        // test needs the dialog.
        auto scanner = std::make_shared<HeldScanner>();
        auto picker = std::make_shared<test::FakeFilePicker>();
        // The picker answers with this path, so the import goes on to the scanner, which does not
        // read the file.
        picker->openResult = {u"/tmp/plan.dxf"_s};
        auto holder = std::make_shared<application::BuildingStructureFileImportCubit>(
            scanner, picker, nullptr);
        auto *page = new QWidget(window.page);
        page->show();
        auto *process = new presentation::ImportStructureProcess(
            page, holder, english(),
            [](std::shared_ptr<const domain::ImportResult>,
               std::shared_ptr<const domain::Building>) {});
        // Starts the pick and the scan. Control returns while the scan waits at the gate, and the
        // settle below gives the waiting dialog time to appear.
        process->start(QString());
        pt::OverlayTestWindow::settle();
        QWidget *waiting = window.find<QWidget>(u"StructureImportWaitingDialog"_s);
        QVERIFY(waiting != nullptr && waiting->isVisible());
        QVERIFY(waiting->findChildren<QvButton *>().isEmpty());
        auto *bar = waiting->findChild<presentation::QvLinearProgressIndicator *>();
        QVERIFY(bar != nullptr && bar->isIndeterminate());

        // The two ways of dismissing are tried one after the other, with a settle after each so
        // that a closing overlay would really be gone before the check.
        window.pressEscape();
        pt::OverlayTestWindow::settle();
        window.pressBarrier();
        pt::OverlayTestWindow::settle();
        QVERIFY(window.find<QWidget>(u"StructureImportWaitingDialog"_s) != nullptr);
        // The dialog being there is not enough: a dismissal could also have cancelled the import
        // behind it, so the holder must still be loading.
        QCOMPARE(holder->state().kind,
                 application::BuildingStructureFileImportState::Kind::loading);

        // Lets the scan finish with no drawings. The coroutine resumes through the event loop, so
        // the new state is waited for and not read at once.
        scanner->gate.complete();
        QVERIFY(test::runUntil([&] {
            return holder->state().kind
                   == application::BuildingStructureFileImportState::Kind::noFilesFound;
        }));
        // The holder changes state before the dialog has left the overlay, so another settle is
        // needed before looking for it.
        pt::OverlayTestWindow::settle();
        QVERIFY(window.find<QWidget>(u"StructureImportWaitingDialog"_s) == nullptr);
        // Deleted by hand while the page, the holder and the window it was built with still exist.
        delete process;
    }

    // The floor's option button and the rooms' group entries are widgets
    // with their keys; the option button opens the floor's menu.
    void theFloorAndGroupRowsCarryTheirKeys()
    {
        // The position carries device d1, and the group stored below lists d1 as a light. That
        // shared device id is what places the group under room R1.
        Site site({test::building(
            u"B"_s, {test::floor(u"F1"_s, {test::room(u"R1"_s, {test::position(u"p1"_s, {1, 1},
                                                                               {u"d1"_s})})})})});
        // Stored only after Site has built the overview, so the row has to come from the overview
        // following the change, not from its first load.
        site.groups->store({domain::Group(domain::Group::Fields{
            .id = u"g1"_s,
            .name = domain::GroupName::withoutValidation(u"Hall"_s),
            .lightIds = {u"d1"_s},
        })});
        test::flushEvents();
        pt::OverlayTestWindow window;
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->resize(window.page->size());
        page->show();
        // A collapsed room's groups are painted rows; expanded, they are
        // entries.
        QTreeWidgetItem *room = nullptr;
        // The group reaches the tree some event turns after the store. The room is looked up again
        // on each poll so that the pointer kept for later is the item that really has the group
        // child. The path is building 0, floor 0, room 0.
        QVERIFY(test::runUntil([&] {
            room = page->tree()->topLevelItem(0)->child(0)->child(0);
            return room->childCount() == 1;
        }));
        // While the room is closed there must be no such widget; it is created on expanding, which
        // the next lines check through its label.
        QVERIFY(page->findChild<QWidget *>(u"StructuresGroupEntries"_s) == nullptr);
        room->setExpanded(true);
        const auto *entry = page->findChild<QWidget *>(u"StructuresGroupEntries"_s);
        QCOMPARE(entry->findChild<QLabel *>()->text(), u"Hall"_s);

        auto *option = page->findChild<QWidget *>(u"OptionButton"_s);
        QVERIFY(option != nullptr && option->isVisible());
        QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
        pt::OverlayTestWindow::settle();
        QVERIFY(window.topPanel() != nullptr);
        // In the menus listed by theMenuOffersWhatTheEntityAllows_data, the duplicate entry
        // appears for floors and not for buildings or rooms, so finding it shows that the floor's
        // menu was opened.
        QVERIFY(window.topPanel()->findChild<QWidget *>(u"DuplicateMenuEntry"_s) != nullptr);
    }

    // Paths are row numbers from the top: {0, 0, 1} is building 0, floor 0, room 1. The move text
    // reads "floor building from to" or "room building room floor newRoom newFloor".
    void dropsAreReportedAsMoves_data()
    {
        QTest::addColumn<std::vector<int>>("dragged");
        QTest::addColumn<std::vector<int>>("target");
        QTest::addColumn<bool>("below");
        QTest::addColumn<QString>("move");
        // Floor 0 dropped below floor 1 ends at index 1, not 2: the target index is counted with
        // the dragged floor already taken out.
        QTest::newRow("a floor below the next one")
            << std::vector{0, 0} << std::vector{0, 1} << true << u"floor B 0 1"_s;
        // R1 is dropped on F2 itself, not on one of its rooms. F2 holds one room, so R1 becomes
        // room 1 of floor 1.
        QTest::newRow("a room onto another floor goes last")
            << std::vector{0, 0, 0} << std::vector{0, 1} << true << u"room B 0 0 1 1"_s;
        // R2 is room 1 of floor 0 and R3 is room 0 of floor 1. Dropping above R3 takes R3's place,
        // hence new room 0 on new floor 1.
        QTest::newRow("a room above a room of another floor")
            << std::vector{0, 0, 1} << std::vector{0, 1, 0} << false << u"room B 1 0 0 1"_s;
        // Within one floor the index is also counted without the dragged room: R1 below R2 gives
        // 1, where counting the old rows would give 2.
        QTest::newRow("a room below the next room of its floor")
            << std::vector{0, 0, 0} << std::vector{0, 0, 1} << true << u"room B 0 0 1 0"_s;
        // An empty move text stands for no signal at all.
        QTest::newRow("a floor onto a room is refused")
            << std::vector{0, 0} << std::vector{0, 1, 0} << true << QString();
    }

    // Calls the tree's drop directly, so the index arithmetic is tested without press timing or
    // pixel positions. aLongPressDragsAFloor covers the way through the mouse.
    void dropsAreReportedAsMoves()
    {
        QFETCH(std::vector<int>, dragged);
        QFETCH(std::vector<int>, target);
        QFETCH(bool, below);
        QFETCH(QString, move);
        Site site({test::building(u"B"_s,
                                  {test::floor(u"F1"_s, {test::room(u"R1"_s), test::room(u"R2"_s)}),
                                   test::floor(u"F2"_s, {test::room(u"R3"_s)})})});
        pt::OverlayTestWindow window;
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->resize(window.page->size());
        page->show();
        presentation::StructureTree *tree = page->tree();
        // Both signals write into this one list, so a wrong kind of move or a second signal shows
        // up in the comparison too.
        QStringList moves;
        connect(tree, &presentation::StructureTree::floorMoved, this,
                [&](QString building, int from, int to) {
                    moves.append(u"floor %1 %2 %3"_s.arg(building).arg(from).arg(to));
                });
        connect(
            tree, &presentation::StructureTree::roomMoved, this,
            [&](QString building, int room, int floor, int newRoom, int newFloor) {
                moves.append(
                    u"room %1 %2 %3 %4 %5"_s.arg(building).arg(room).arg(floor).arg(newRoom).arg(
                        newFloor));
            });
        // Follows a path from the table to its item. It is used again after the drop, where
        // finding the same item at the dragged path shows that the tree left its rows alone.
        const auto itemAt = [tree](const std::vector<int> &path) {
            QTreeWidgetItem *item = tree->topLevelItem(path[0]);
            for (std::size_t i = 1; i < path.size(); ++i) {
                item = item->child(path[i]);
            }
            return item;
        };
        QTreeWidgetItem *source = itemAt(dragged);
        // The tree only reports the wish to move; reordering is left to whoever receives the
        // signal, so the drop must not touch the items itself.
        tree->drop(source, itemAt(target), below);
        QCOMPARE(moves, move.isEmpty() ? QStringList() : QStringList{move});
        // The view itself moved nothing.
        QCOMPARE(itemAt(dragged), source);
    }

    // A press held 500 ms picks a floor up; moving over another floor
    // marks the drop place with the box, the release reports the move. A
    // press that moves before the 500 ms have passed drags nothing.
    void aLongPressDragsAFloor()
    {
        Site site({test::building(u"B"_s, {test::floor(u"F1"_s, {test::room(u"R1"_s)}),
                                           test::floor(u"F2"_s, {test::room(u"R2"_s)})})});
        pt::OverlayTestWindow window;
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->resize(window.page->size());
        page->show();
        pt::OverlayTestWindow::settle();
        // Time stands still unless the test advances it, so the 500 ms limit can be checked to the
        // millisecond and without waiting.
        test::FakeClock clock;
        presentation::StructureTree *tree = page->tree();
        tree->setClock(&clock);
        QStringList moves;
        connect(tree, &presentation::StructureTree::floorMoved, this,
                [&](QString building, int from, int to) {
                    moves.append(u"floor %1 %2 %3"_s.arg(building).arg(from).arg(to));
                });
        // Mouse events go to the viewport, as that is the widget of a scrolling view that receives
        // them. The row rectangles used here are in its coordinates too.
        QWidget *viewport = tree->viewport();
        // Computes the rectangle at each call, so it follows the current layout.
        const auto rowOf = [tree](int floor) {
            return tree->visualItemRect(tree->topLevelItem(0)->child(floor));
        };
        const QPoint second = rowOf(1).center();
        // A quarter of the row's height above its centre lies in the upper half of the first
        // floor's row, which means a drop above that floor. With a row 40 high this is 10 below
        // its top edge.
        const QPoint aboveFirst = rowOf(0).center() - QPoint(0, rowOf(0).height() / 4);

        // Moved too early: no drag.
        QTest::mousePress(viewport, Qt::LeftButton, {}, second);
        // The pointer leaves the pressed row before time has moved at all. Advancing by the full
        // 500 ms afterwards must not start the drag late, and the release must report nothing.
        QTest::mouseMove(viewport, aboveFirst);
        clock.advance(core::Milliseconds(500));
        QVERIFY(tree->dropBox().isNull());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, aboveFirst);
        QVERIFY(moves.isEmpty());

        // Same press, but now the pointer stays. After 499 ms and a shift of one pixel there is no
        // box yet, and that small shift must not cancel the press either.
        QTest::mousePress(viewport, Qt::LeftButton, {}, second);
        clock.advance(core::Milliseconds(499));
        QTest::mouseMove(viewport, second + QPoint(0, 1));
        QVERIFY(tree->dropBox().isNull());
        // The last millisecond completes the 500 and picks the floor up. Only the next move shows
        // the box, because it needs a place to drop.
        clock.advance(core::Milliseconds(1));
        QTest::mouseMove(viewport, aboveFirst);
        const QRect box = tree->dropBox();
        QVERIFY(!box.isNull());
        // The box is centred across the viewport and sits on the top edge of the first floor's
        // row, which is the gap where the floor would be inserted.
        QCOMPARE(box.center().x(), viewport->width() / 2);
        QCOMPARE(box.center().y(), rowOf(0).top());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, aboveFirst);
        // The release has to clear the mark as well as report the move, or the box would stay
        // painted. The second floor, index 1, lands above the first, hence from 1 to 0.
        QVERIFY(tree->dropBox().isNull());
        QCOMPARE(moves, QStringList{u"floor B 1 0"_s});
    }

    // The kit's expand arrow stands at the right end of an entry's
    // indentation, only where there are children; a click on it closes the
    // entry and a second one opens it again.
    void theExpandArrowClosesAndOpensAnEntry()
    {
        Site site({test::building(
            u"B"_s, {test::floor(u"F1"_s, {test::room(u"R1"_s)}), test::floor(u"F2"_s, {})})});
        pt::OverlayTestWindow window;
        presentation::StructureTree *tree = showOverview(site, window)->tree();
        QTreeWidgetItem *building = tree->topLevelItem(0);
        QTreeWidgetItem *withRooms = building->child(0);
        QTreeWidgetItem *withoutRooms = building->child(1);
        // The arrow's box: the 20 wide end of the indentation before the name.
        const auto arrowBox = [tree](QTreeWidgetItem *item) {
            // The item's rectangle begins after the indentation, so the box lies directly to its
            // left. For a name starting at 60 it covers x from 40 to 59, and it is 20 high around
            // the row's middle.
            const QRect name = tree->visualItemRect(item);
            return QRect(name.left() - 20, name.center().y() - 10, 20, 20);
        };
        // Takes a fresh picture at each call and compares the box with a pixel near the right edge
        // at the same height. Any pixel that differs counts as painted.
        const auto inked = [tree](QRect box) {
            const QImage picture = tree->viewport()->grab().toImage();
            const QRgb background = picture.pixel(picture.width() - 2, box.center().y());
            for (int x = box.left(); x <= box.right(); ++x) {
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    if (picture.pixel(x, y) != background) {
                        return true;
                    }
                }
            }
            return false;
        };
        QVERIFY(inked(arrowBox(building)));
        QVERIFY(inked(arrowBox(withRooms)));
        QVERIFY2(!inked(arrowBox(withoutRooms)), "a floor without rooms has no arrow");

        QVERIFY(withRooms->isExpanded());
        // The box is worked out again for each click, since its position comes from the current
        // layout. The click must hit the arrow and not the name.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, arrowBox(withRooms).center());
        QVERIFY(!withRooms->isExpanded());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, arrowBox(withRooms).center());
        QVERIFY(withRooms->isExpanded());
    }

    void anEmptyLevelsTextLinesUpWithItsParent()
    {
        // Regression: "No further structural elements available" was
        // indented like a child row of the building or floor it stands for.
        Site site({test::building(u"B"_s, {test::floor(u"F1"_s, {})}), test::building(u"C"_s, {})});
        pt::OverlayTestWindow window;
        presentation::StructureTree *tree = showOverview(site, window)->tree();
        const QImage picture = tree->viewport()->grab().toImage();
        // The two kinds of empty level: floor F1 without rooms inside building B, and building C
        // without floors. Each has one placeholder item below it.
        const QList<QTreeWidgetItem *> placeholders = {tree->topLevelItem(0)->child(0)->child(0),
                                                       tree->topLevelItem(1)->child(0)};
        for (QTreeWidgetItem *placeholder : placeholders) {
            QCOMPARE(placeholder->text(0), u"No further structural elements available"_s);
            const QRect cell = tree->visualItemRect(placeholder);
            const int middle = cell.center().y();
            const QRgb background = picture.pixel(picture.width() - 2, middle);
            int ink = -1;
            // Scans from the left edge of the whole picture, not of the cell, because the text is
            // expected to begin outside its own cell. The first column with a differing pixel
            // within the cell's height is taken as the start.
            for (int x = 0; x < picture.width() && ink < 0; ++x) {
                for (int y = cell.top(); y <= cell.bottom() && ink < 0; ++y) {
                    if (picture.pixel(x, y) != background) {
                        ink = x;
                    }
                }
            }
            QVERIFY(ink >= 0);
            // Both limits are needed: the text starts left of where a child's text would, but not
            // left of its parent's name. With the parent at 40 and the cell at 60, a start from 40
            // to 59 passes.
            QVERIFY2(ink < cell.left(),
                     qPrintable(u"text at %1, cell at %2"_s.arg(ink).arg(cell.left())));
            QVERIFY(ink >= tree->visualItemRect(placeholder->parent()).left());
        }
        // The kit's thin scroll bars, without arrow buttons.
        QVERIFY(qobject_cast<presentation::QvScrollBar *>(tree->verticalScrollBar()));
        // The view must hold the kit's own class in both directions; a plain QScrollBar makes the
        // cast return null and fails the test.
        QVERIFY(qobject_cast<presentation::QvScrollBar *>(tree->horizontalScrollBar()));
    }

    void theReviewFollowsTheTickedRooms()
    {
        // Stored in advance so that the imported building of the same name below meets an existing
        // one.
        Site site({test::building(u"Site"_s, {test::floor(u"EG"_s)})});
        const domain::Room withLight = test::room(
            u"r1"_s, {test::position(u"p1"_s, {1, 1}, {}, domain::DeviceType::light),
                      test::position(u"p2"_s, {1, 2}, {}, domain::DeviceType::basicSwitch)});
        const domain::Room withSensor = test::room(
            u"r2"_s, {test::position(u"p3"_s, {1, 1}, {}, domain::DeviceType::basicSensor)});
        // Built without ids, as nothing from the drawing has been stored yet; the name is what
        // links it to the stored building.
        const domain::Building imported(
            QString(), QString(), domain::Name::withoutValidation(u"Site"_s), QString(), QString(),
            {test::floor(QString(), {withLight, withSensor})});
        // The import result and the building hold the same two rooms, so the review's device
        // counts and its tree start from the same data.
        auto review = std::make_shared<application::BuildingStructureCustomizationCubit>(
            site.buildings,
            std::make_shared<const domain::ImportResult>(
                domain::ImportResult{u"plan.dxf"_s, {}, {withLight, withSensor}, {}, 0}),
            std::make_shared<const domain::Building>(imported));
        pt::OverlayTestWindow window;
        auto *page = new presentation::StructureImportPage(
            review, std::make_shared<application::BuildingStructureUploadCubit>(site.buildings),
            english(), [] {}, window.page);
        page->show();
        auto *import = window.find<QvButton>(u"StructureOverviewImportDxfButton"_s);
        // Looks the tile up at each call, so it reads the current text even if the tile has been
        // rebuilt after a tick.
        const auto count = [&](const QString &tile) {
            return window.find<QWidget>(tile)
                ->findChild<presentation::QvLabel *>(u"DeviceTileCount"_s)
                ->text();
        };
        // A building of the same name exists: the import updates it.
        QCOMPARE(import->findChild<presentation::QvLabel *>()->text(), u"Update"_s);
        QVERIFY(import->isEnabled());
        // Switches are not counted.
        QCOMPARE(count(u"DeviceTile_light"_s), u"1"_s);
        QCOMPARE(count(u"DeviceTile_basicSensor"_s), u"1"_s);

        // Ticks on the tree: the room row untick the room, the floor row all rooms.
        auto *tree = window.find<QTreeView>(u"FloorStructure"_s);
        // Clicks the middle of a row and flushes events, because the tick goes to the review
        // holder first and comes back to the counts and the button from there.
        const auto tap = [&](QModelIndex index) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualRect(index).center());
            test::flushEvents();
        };
        // This index is reused after several taps. That works only while a tick leaves the model's
        // rows in place, since a plain QModelIndex is not updated when rows are rebuilt.
        const QModelIndex floor = tree->model()->index(0, 0);
        // The second row is the room with the sensor: its count drops to 0 while the light in the
        // first room stays at 1.
        tap(tree->model()->index(1, 0, floor));
        QCOMPARE(count(u"DeviceTile_basicSensor"_s), u"0"_s);
        QCOMPARE(count(u"DeviceTile_light"_s), u"1"_s);
        // This unticks the remaining room. With nothing chosen there is nothing to import, so the
        // button must go off.
        tap(tree->model()->index(0, 0, floor));
        QVERIFY(!import->isEnabled());
        // One tap on the floor from the fully unticked state ticks both rooms again, which turns
        // the button back on and restores the sensor count.
        tap(floor);
        QVERIFY(import->isEnabled());
        QCOMPARE(count(u"DeviceTile_basicSensor"_s), u"1"_s);
    }

    // At 640 x 480 the review scrolls in one area: the tree is as high as
    // its rows and has no scroll bar of its own, and its last room can be
    // scrolled to and unticked with a click.
    void aSmallWindowScrollsTheReviewInOneArea()
    {
        Site site({});
        std::vector<domain::Room> rooms;
        // 24 rooms are more than fit into 480 pixels, and each has one light, so the light count
        // equals the number of ticked rooms.
        for (int i = 0; i < 24; ++i) {
            rooms.push_back(test::room(
                u"r%1"_s.arg(i),
                {test::position(u"p%1"_s.arg(i), {1, 1}, {}, domain::DeviceType::light)}));
        }
        const domain::Building imported(QString(), QString(),
                                        domain::Name::withoutValidation(u"Site"_s), QString(),
                                        QString(), {test::floor(QString(), rooms)});
        auto review = std::make_shared<application::BuildingStructureCustomizationCubit>(
            site.buildings,
            std::make_shared<const domain::ImportResult>(
                domain::ImportResult{u"plan.dxf"_s, {}, rooms, {}, 0}),
            std::make_shared<const domain::Building>(imported));
        pt::OverlayTestWindow window(QSize(640, 480));
        auto *page = new presentation::StructureImportPage(
            review, std::make_shared<application::BuildingStructureUploadCubit>(site.buildings),
            english(), [] {}, window.page);
        page->resize(window.page->size());
        page->show();
        pt::OverlayTestWindow::settle();

        auto *tree = window.find<QTreeView>(u"FloorStructure"_s);
        // A maximum of 0 means the tree has nothing to scroll. The visibility check is separate,
        // as a bar could be shown without having a range.
        QCOMPARE(tree->verticalScrollBar()->maximum(), 0);
        QVERIFY(!tree->verticalScrollBar()->isVisible());
        // Other scroll areas may exist on the page as long as they have no range of their own; the
        // one that does is kept for the steps below.
        int scrolling = 0;
        QScrollArea *area = nullptr;
        for (QScrollArea *candidate : page->findChildren<QScrollArea *>()) {
            if (candidate->verticalScrollBar()->maximum() > 0) {
                ++scrolling;
                area = candidate;
            }
        }
        QCOMPARE(scrolling, 1);

        const QModelIndex floor = tree->model()->index(0, 0);
        // Rows count from 0, so 23 is the last of the 24 rooms.
        const QModelIndex last = tree->model()->index(23, 0, floor);
        const QRect row = tree->visualRect(last);
        // The tree's own viewport already contains the last row, which shows that the tree is as
        // high as its content and that what hides the row is the outer area.
        QVERIFY(tree->viewport()->rect().contains(row));
        // ensureVisible expects coordinates of the area's content widget, so the row's centre is
        // mapped there. The margin of one row height brings in the whole row and not just its
        // middle line.
        area->ensureVisible(0, tree->viewport()->mapTo(area->widget(), row.center()).y(), 0,
                            row.height());
        pt::OverlayTestWindow::settle();
        // Mapped anew after scrolling, this time to the area's viewport, to show that the row is
        // where a user could click it.
        const QRect shown(tree->viewport()->mapTo(area->viewport(), row.topLeft()), row.size());
        QVERIFY(area->viewport()->rect().contains(shown));
        const auto count = [&] {
            return window.find<QWidget>(u"DeviceTile_light"_s)
                ->findChild<presentation::QvLabel *>(u"DeviceTileCount"_s)
                ->text();
        };
        QCOMPARE(count(), u"24"_s);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
        test::flushEvents();
        QCOMPARE(count(), u"23"_s);
    }

    // Each path leads from the sections down to one row: {1, 0, 4, 0, 3} is the rooms section, its
    // first room, the device positions, the first position and that position's fourth row.
    void theStatusReportListsWhatTheDrawingHolds_data()
    {
        QTest::addColumn<std::vector<int>>("rows");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::newRow("project name") << std::vector{0, 0} << u"Project name"_s << u"Office"_s;
        QTest::newRow("a missing author is empty") << std::vector{0, 2} << u"Author"_s << QString();
        QTest::newRow("the unit by its display name")
            << std::vector{0, 3} << u"Unit"_s << u"Metres"_s;
        QTest::newRow("room height with one decimal at least")
            << std::vector{1, 0, 1} << u"Room height"_s << u"2.8"_s;
        // The offset is shown on its own and is not added to the corners: the third corner below
        // stays at (4, 3) and does not become (5.5, 5).
        QTest::newRow("the room's offset as its position")
            << std::vector{1, 0, 2} << u"Position"_s << u"x: 1.50 \t y: 2.00"_s;
        QTest::newRow("a corner") << std::vector{1, 0, 3, 2} << u"Coordinate"_s
                                  << u"x: 4.00 \t y: 3.00"_s;
        QTest::newRow("a position's point")
            << std::vector{1, 0, 4, 0, 1} << u"Coordinates"_s << u"x: 1.25 \t y: 1.00"_s;
        QTest::newRow("a position's height with two decimals")
            << std::vector{1, 0, 4, 0, 2} << u"Height"_s << u"0.00"_s;
        QTest::newRow("a luminaire") << std::vector{1, 0, 4, 0, 3} << u"Type"_s << u"Luminaire"_s;
        // The second position in the sample is a basicSwitch, and the report is expected to use
        // the same word for it as for the basicSensor after it.
        QTest::newRow("a switch is named a sensor")
            << std::vector{1, 0, 4, 1, 3} << u"Type"_s << u"Sensor"_s;
        QTest::newRow("a sensor") << std::vector{1, 0, 4, 2, 3} << u"Type"_s << u"Sensor"_s;
        QTest::newRow("why a room was left out")
            << std::vector{2, 0, 0} << u"Reason"_s << u"No room label inside the outline"_s;
        QTest::newRow("the layer of a room left out")
            << std::vector{2, 0, 1} << u"Layer"_s << u"qv_OBP_Room"_s;
        QTest::newRow("where a room left out lies")
            << std::vector{2, 0, 2} << u"Position"_s << u"x: 0.00 \t y: 5.00"_s;
        QTest::newRow("the handle of a room left out")
            << std::vector{2, 0, 3} << u"Handle"_s << u"5A"_s;
    }

    // Needs neither a view nor a window: titles, values and keys are read from the model through
    // its roles.
    void theStatusReportListsWhatTheDrawingHolds()
    {
        QFETCH(std::vector<int>, rows);
        QFETCH(QString, title);
        QFETCH(QString, value);
        // Held in a local because the model is given a reference to the texts.
        const auto texts = english();
        const Model model(reportedDrawing(), *texts);
        QModelIndex index;
        // Walks down as reportEntry does. That helper takes an initializer list, which cannot be
        // made from a vector read from the table.
        for (const int row : rows) {
            index = model.index(row, 0, index);
        }
        QVERIFY(index.isValid());
        QCOMPARE(index.data().toString(), title);
        QCOMPARE(index.data(Model::valueRole).toString(), value);
        QCOMPARE(index.data(Model::keyRole).toString(), u"StatusListTile"_s);
        // The sample paths all end at plain rows. A path that stopped at a heading would have no
        // value to compare, so the section role guards against a shifted path.
        QVERIFY(!index.data(Model::sectionRole).toBool());
    }

    void theStatusReportOpensWithItsSections()
    {
        pt::OverlayTestWindow window;
        const auto texts = english();
        auto *dialog =
            new presentation::BuildingStructureStatusDialog(*texts, reportedDrawing(), window.page);
        dialog->resize(800, 600);
        dialog->show();
        QTreeView *list = dialog->list();
        const QAbstractItemModel &model = *list->model();
        // These indexes stay usable throughout the test because the dialog's model is not changed
        // after it was built.
        const QModelIndex metadata = reportEntry(model, {0});
        const QModelIndex rooms = reportEntry(model, {1});
        const QModelIndex hall = reportEntry(model, {1, 0});
        QCOMPARE(metadata.data(Model::keyRole).toString(), u"MetaDataSection"_s);
        QCOMPARE(rooms.data(Model::keyRole).toString(), u"RoomsSection"_s);
        QCOMPARE(reportEntry(model, {1, 0, 3}).data(Model::keyRole).toString(),
                 u"CornersSection"_s);
        QCOMPARE(reportEntry(model, {1, 0, 4}).data(Model::keyRole).toString(),
                 u"DevicePositionSection"_s);
        QCOMPARE(hall.data().toString(), u"Hall"_s);
        // The top level sections start open so that their content is visible at once, while a room
        // starts closed.
        QVERIFY(list->isExpanded(metadata));
        QVERIFY(list->isExpanded(rooms));
        QVERIFY(!list->isExpanded(hall));
        // The rooms left out follow, open; one without a name is known by
        // where it lies.
        const QModelIndex leftOut = reportEntry(model, {2});
        QCOMPARE(leftOut.data().toString(), u"Rooms left out"_s);
        QCOMPARE(leftOut.data(Model::keyRole).toString(), u"LeftOutRoomsSection"_s);
        QVERIFY(list->isExpanded(leftOut));
        // Without a name, the title is put together from the layer and the position.
        QCOMPARE(reportEntry(model, {2, 0}).data().toString(),
                 u"qv_OBP_Room, x: 0.00 \t y: 5.00"_s);
        // A drawing that left nothing out has no such section.
        auto complete = std::make_shared<domain::ImportResult>(*reportedDrawing());
        // The sample is shared as const, so it is copied before the list is emptied. The model
        // then has two top level rows, the metadata and the rooms.
        complete->leftOutRooms.clear();
        QCOMPARE(Model(complete, *texts).rowCount(), 2);
        // A tap opens a room.
        list->scrollTo(hall);
        pt::OverlayTestWindow::settle();
        // A click outside the viewport would prove nothing, so the row's centre is checked to be
        // visible first.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(hall).center()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(hall).center());
        QVERIFY(list->isExpanded(hall));
    }

    // The values of all rows start at one x, whatever the depth of the row
    // and its mark ("OK", "Not set", "Left out" on tablets); a missing value
    // and the reason a room was left out are marked red, the others green.
    void theReportsValuesStandInOneColumn_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tablet, with the marks' texts") << QSize(1280, 900);
        QTest::newRow("phone") << QSize(500, 800);
    }

    void theReportsValuesStandInOneColumn()
    {
        QFETCH(QSize, window);
        pt::OverlayTestWindow shown(window);
        const auto texts = english();
        auto *dialog =
            new presentation::BuildingStructureStatusDialog(*texts, reportedDrawing(), shown.page);
        // The dialog is at most 600 wide: the 1280 window gives 600, the 500 window gives 500.
        dialog->resize(std::min(window.width(), 600), 600);
        dialog->show();
        QTreeView *list = dialog->list();
        // Opens rooms and their inner sections too, so that the painted rows cover each depth of
        // the tree.
        list->expandAll();
        pt::OverlayTestWindow::settle();
        const std::vector<PaintedRow> rows = paintedRows(*list);
        // 7 metadata rows, 3 plain rows of the room, 3 corners, 3 positions with 4 rows each and 4
        // rows of the outline left out make 29. The count fails first if a row was skipped or
        // added, before positions are compared.
        QCOMPARE(rows.size(), std::size_t(7 + 3 + 3 + 3 * 4 + 4));
        for (const PaintedRow &row : rows) {
            QVERIFY2(row.valueX >= 0, qPrintable(row.title));
            // Two pixels of tolerance allow for the first glyph: letters and digits do not all
            // begin painting at the very start of their box.
            QVERIFY2(std::abs(row.valueX - rows.front().valueX) <= 2,
                     qPrintable(row.title + u": "_s + QString::number(row.valueX) + u" against "_s
                                + QString::number(rows.front().valueX)));
            // The rows with these titles have no value in the sample, apart from the reason, which
            // is marked although it has text.
            const bool missingOrLeftOut = row.title == u"Project number"_s
                                          || row.title == u"Author"_s || row.title == u"Floor"_s
                                          || row.title == u"Description"_s
                                          || row.title == u"Reason"_s;
            // Demands exactly one of the two colours: a row with both marks or with none fails as
            // well.
            QVERIFY2(row.red == missingOrLeftOut && row.green != missingOrLeftOut,
                     qPrintable(row.title));
        }
    }

    void theSelectionTreeReportsTapsAndFollowsTicks()
    {
        using application::StructureEntityState;
        using Selection = StructureEntityState::SelectionState;
        // Collects type and id in the order of the taps, so both the content and the order are
        // checked.
        std::vector<std::pair<domain::StructureType, QString>> taps;
        const auto texts = english();
        presentation::StructureSelectionTree tree(
            *texts, [&](domain::StructureType type, QString id) { taps.emplace_back(type, id); });
        tree.resize(400, 300);
        // Builds the same floor and rooms on each call; only the first room's selection differs.
        // That lets the second setEntries below change a tick without changing the structure.
        const auto entries = [](Selection first) {
            StructureEntityState floor;
            floor.id = u"F"_s;
            floor.type = domain::StructureType::floor;
            floor.name = u"EG"_s;
            floor.selectionState = Selection::partially;
            floor.children = {{u"r1"_s, domain::StructureType::room, u"Hall"_s, {}, {}, first, {}},
                              {u"r2"_s,
                               domain::StructureType::room,
                               u"Kitchen"_s,
                               {},
                               {},
                               Selection::deselected,
                               {}}};
            return std::vector<StructureEntityState>{floor};
        };
        tree.setEntries(entries(Selection::selected));
        tree.show();
        QAbstractItemModel *model = tree.model();
        QCOMPARE(shownRows(*model), (QStringList{u"EG"_s, u"Hall"_s, u"Kitchen"_s}));
        const QModelIndex floor = model->index(0, 0);
        const QModelIndex hall = model->index(0, 0, floor);
        QCOMPARE(Selection(hall.data(presentation::StructureSelectionTree::selectionRole).toInt()),
                 Selection::selected);
        // The room is tapped before the floor. A tap only reports; the ticks change when new
        // entries are set, which is why the test does that itself.
        for (const QModelIndex &index : {hall, floor}) {
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
        }
        QCOMPARE(taps, (std::vector<std::pair<domain::StructureType, QString>>{
                           {domain::StructureType::room, u"r1"_s},
                           {domain::StructureType::floor, u"F"_s}}));
        // A new tick repaints the same rows instead of making new ones.
        tree.setEntries(entries(Selection::deselected));
        // Index equality compares row, column, internal id and model. A rebuilt row could
        // therefore differ from the old index, and a view would lose its open entries and scroll
        // position.
        QCOMPARE(model->index(0, 0, floor), hall);
        QCOMPARE(Selection(hall.data(presentation::StructureSelectionTree::selectionRole).toInt()),
                 Selection::deselected);
    }

    void theEmbeddedFilterResetsAndCloses()
    {
        FilterSite site;
        const presentation::StructureFilterSources &sources = site.sources;
        const auto &filter = site.filter;
        pt::OverlayTestWindow window;
        auto *header =
            new presentation::QvSideSheetFilterHeader(u"Groups"_s, {}, false, sources, window.page);
        header->resize(500, 600);
        header->show();
        auto *tile = header->findChild<presentation::StructureFilterExpansionTile *>();
        QVERIFY(tile && !tile->isExpanded());
        // The tile starts closed, so its title is clicked first; the tree inside must be visible
        // before a click on one of its rows can count.
        QTest::mouseClick(header->findChild<QWidget *>(u"StructureFilterExpansionTileTitle"_s),
                          Qt::LeftButton);
        QVERIFY(tile->isExpanded());
        pt::OverlayTestWindow::settle();
        // The embedded form: the tree and the small reset button, no title of its own.
        auto *tree = header->findChild<presentation::StructureSelectionTree *>();
        QVERIFY(tree);
        // The one header found belongs to the surrounding sheet header, which shows that the
        // embedded filter adds none.
        QCOMPARE(header->findChildren<presentation::QvSideSheetHeader *>().size(), 1);
        // The inner call gives the building, the outer one its first floor, F1.
        const QModelIndex floor = tree->model()->index(0, 0, tree->model()->index(0, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(floor).center());
        test::flushEvents();
        // The choice is checked in the filter's own state and not only in the widgets, as other
        // screens read that state. The active filter button is the header's visible sign of it.
        QVERIFY(filter->state().filterActive);
        QCOMPARE(filter->state().selectedStructureId, u"F1"_s);
        QVERIFY(header->findChild<QWidget *>(u"activeFilterButton"_s));

        QTest::mouseClick(header->findChild<QWidget *>(u"ResetFilterButton"_s), Qt::LeftButton);
        test::flushEvents();
        // One reset has to do both: clear the filter's state and close the tile.
        QVERIFY(!filter->state().filterActive);
        QVERIFY(!tile->isExpanded());
        // Closing is a task, so it is run to its end here before the filter goes out of scope.
        test::runTask(filter->close());
    }

    // "Reset filter" is offered only while a structure filters, and a reset
    // takes the offer back.
    void theSheetOffersAResetOnlyWhileAFilterIsSet()
    {
        FilterSite site;
        pt::OverlayTestWindow window;
        auto *sheet = new presentation::QvStructureFilterSideSheet(site.sources, {}, window.page);
        sheet->resize(500, 600);
        sheet->show();
        test::flushEvents();
        auto *reset = sheet->findChild<QWidget *>(u"ResetFilterButton"_s);
        // In this sheet the button exists from the start and is merely disabled, so the pointer
        // found here can be used for the rest of the test.
        QVERIFY(reset != nullptr && !reset->isEnabled());

        auto *tree = sheet->findChild<presentation::StructureSelectionTree *>();
        const QModelIndex floor = tree->model()->index(0, 0, tree->model()->index(0, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(floor).center());
        test::flushEvents();
        QCOMPARE(site.filter->state().selectedStructureId, u"F1"_s);
        // Checks the same button object as before: the sheet must switch it on, not replace it.
        QVERIFY(reset->isEnabled());

        QTest::mouseClick(reset, Qt::LeftButton);
        test::flushEvents();
        QVERIFY(!site.filter->state().filterActive);
        QVERIFY(!reset->isEnabled());
        // The sheet goes first, together with its use of the filter. The flush then handles what
        // its removal queued before the filter itself is closed.
        delete sheet;
        test::flushEvents();
        test::runTask(site.filter->close());
    }

    // The inputs page's sheet (the groups under their rooms) scrolls above
    // its reset in a small window: wheel turns bring "Groups without a room"
    // fully into view, and nothing of the list lies behind the button.
    void theGroupsSheetScrollsAboveItsReset()
    {
        std::vector<domain::Room> rooms;
        // Ten rooms make the list longer than the small window, which the checks further down
        // need.
        for (int i = 1; i <= 10; ++i) {
            rooms.push_back(test::room(u"R%1"_s.arg(i)));
        }
        FilterSite site({test::building(u"B"_s, {test::floor(u"F1"_s, rooms)})});
        // A copy, so the changes below leave the fixture's own sources as they are. The copied
        // factory still works on the members of site.
        presentation::StructureFilterSources sources = site.sources;
        sources.openGroup = [](const domain::Group &) {};
        // Wraps the original factory and sets the flag on the parameters before passing them on.
        // The original is captured by value, so the assignment to this field cannot make the
        // lambda call itself.
        sources.makeSheetHolder =
            [make = site.sources.makeSheetHolder](application::FilterParams params) {
                params.isFloorPlanVisible = true;
                return make(std::move(params));
            };
        pt::OverlayTestWindow window(QSize(640, 480));
        presentation::openStructureFilter(window.page, sources, true, true, false);
        // The sheet arrives through the event loop, so both the panel and the sheet inside it are
        // waited for.
        QVERIFY(test::runUntil([&] {
            return window.topPanel() != nullptr
                   && window.topPanel()->findChild<presentation::FilterAndGroupsSideSheet *>()
                          != nullptr;
        }));
        pt::OverlayTestWindow::settle();
        QWidget *panel = window.topPanel();
        auto *scroll = panel->findChild<presentation::FilterAndGroupsSideSheet *>()
                           ->findChild<QScrollArea *>();
        auto *reset = panel->findChild<QWidget *>(u"ResetFilterButton"_s);
        QVERIFY(scroll != nullptr && reset != nullptr);
        // Without a real scrolling range the later checks would pass without testing anything.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        const QWidget *top = window.window.get();
        // Both heights are mapped to the same top window to make them comparable. The viewport's
        // height gives the line just past its last pixel, so equality with the button's top means
        // they touch without overlapping.
        const int viewportEnd =
            scroll->viewport()->mapTo(top, QPoint(0, scroll->viewport()->height())).y();
        const int resetTop = reset->mapTo(top, QPoint()).y();
        QVERIFY2(viewportEnd <= resetTop, qPrintable(u"%1 > %2"_s.arg(viewportEnd).arg(resetTop)));

        presentation::QvLabel *heading = nullptr;
        // Found by its translated text, taken from the same localisation the sheet uses, so a
        // change of wording does not break the test.
        for (auto *label : scroll->findChildren<presentation::QvLabel *>()) {
            if (label->text() == english()->structure_filter_groups_without_room()) {
                heading = label;
            }
        }
        QVERIFY(heading != nullptr);
        const QPoint inside = scroll->viewport()->rect().center();
        // Each turn is one wheel step of 120 downwards. Once the end is reached further turns
        // change nothing, so the number only has to be large enough, and the comparison after the
        // loop confirms that it was.
        for (int turn = 0; turn < 40; ++turn) {
            QWheelEvent wheel(inside, scroll->viewport()->mapToGlobal(inside), {}, {0, -120},
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
            pt::OverlayTestWindow::settle();
        }
        QCOMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
        // The heading must lie completely inside the viewport at the end position; a partly cut
        // heading fails and its position is printed.
        const QRect shown(heading->mapTo(scroll->viewport(), QPoint()), heading->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown),
                 qPrintable(u"heading at %1..%2 of %3"_s.arg(shown.top())
                                .arg(shown.bottom())
                                .arg(scroll->viewport()->height())));
    }

    void theSceneSheetKeepsOneSceneSelected()
    {
        auto repository = std::make_shared<test::FakeLightSceneRepository>();
        const domain::LightScene morning(u"icon"_s, u"s1"_s,
                                         domain::Name::withoutValidation(u"Morning"_s), {});
        const domain::LightScene evening(u"icon"_s, u"s2"_s,
                                         domain::Name::withoutValidation(u"Evening"_s), {});
        // Stored with Morning first, against the order the sheet is expected to offer, so an
        // unsorted list would be noticed.
        repository->scenes = {morning, evening};
        // Declared before the scenes holder that is given it, so it is still there when that
        // holder is closed at the end.
        core::EventBus bus;
        auto scenes = std::make_shared<application::GetScenesCubit>(repository, bus);
        auto selection = std::make_shared<application::SelectedScenesCubit>();
        const auto texts = english();
        pt::OverlayTestWindow window;
        bool openedScenes = false;
        auto *sheet = new presentation::SceneSingleSelectionSideSheet(
            scenes, selection, std::nullopt, *texts, [&] { openedScenes = true; });
        // Keeps the task that shows the sheet running while the test goes on, and tells later
        // whether the sheet has finished.
        pt::Started<std::optional<bool>> showing(
            presentation::QvSideSheet::right<bool>(window.page, sheet));
        pt::OverlayTestWindow::settle();
        // While the scenes load the sheet offers none.
        QVERIFY(window.find<QWidget>(u"SceneSelectionAddSceneButton"_s));
        // Until this has run the holder has no scenes, and the sheet shows its add button instead
        // of a list.
        test::runTask(scenes->getAllScenes());
        pt::OverlayTestWindow::settle();
        QVERIFY(!window.find<QWidget>(u"SceneSelectionAddSceneButton"_s));
        // In natural order: Evening before Morning.
        QCOMPARE(sheet->offeredScenes().front().id(), u"s2"_s);
        // Evening is selected beforehand so that the tap has something to replace; from an empty
        // selection the test could not tell replacing from adding.
        selection->toggleSelection(evening);
        // The tiles are numbered in offered order: 0 is Evening and 1 is Morning, which has the id
        // s1.
        QTest::mouseClick(window.find<QWidget>(u"SceneSelectionTile_1"_s), Qt::LeftButton);
        pt::OverlayTestWindow::settle();
        // Size and content together show the replacement: one scene is left and it is the tapped
        // one.
        QCOMPARE(selection->selection().size(), 1);
        QVERIFY(selection->isSelected(u"s1"_s));
        // The tap also closes the sheet, and it must not run the callback that leads to the scenes
        // page.
        QVERIFY(showing.done());
        QVERIFY(!openedScenes);
        test::runTask(scenes->close());
    }

    // 5000 rows, each 40 high with a gap of 10, repeat every 50 pixels, so a height of 500 shows
    // about ten. The limit of 60 leaves room for rows kept ready around the view but is far below
    // the total.
    void aLazyColumnBuildsOnlyTheRowsInView()
    {
        presentation::QvLazyColumn column(
            [](int index) {
                // Each row is named after its index, and a new widget is made at each call, so the
                // number of calls decides how many widgets exist.
                auto *row = new QWidget;
                row->setObjectName(u"row%1"_s.arg(index));
                return row;
            },
            5000, 40, 10);
        column.resize(300, 500);
        column.show();
        test::flushEvents();
        QVERIFY(column.row(0) != nullptr);
        QVERIFY(column.builtRows() < 60);
        // Row 4000 starts at 4000 * 50 = 200000, so this value brings it to the top of the view in
        // one jump, without passing through the rows between.
        column.scrollArea()->verticalScrollBar()->setValue(4000 * 50);
        QVERIFY(column.row(4000) != nullptr);
        // Rows that have left the view must be given up again; otherwise scrolling through a long
        // list would collect widgets and the limit below would not hold.
        QVERIFY(column.row(0) == nullptr);
        QVERIFY(column.builtRows() < 60);
    }
};

// Generates the main function, which sets up the application object and runs the slots. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file, and it has to
// follow the class.
QTEST_MAIN(TestStructureScreens)
#include "tst_structure_screens.moc"
