// The lists that grow with the site, on a generated site against the
// stand-in: each builds the tiles near the view only, builds more as the
// page scrolls, and a tap rebuilds the tapped tile and no other.

#include "group_details_sources.h"
#include "logged_in_session.h"
#include "site_generator.h"

#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/groups/brightness_type_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/dashboard/group_section.h"
#include "presentation/dashboard/scene_section.h"
#include "presentation/devices/device_interface_overview_page.h"
#include "presentation/groups/overview_groups_tab.h"
#include "presentation/inputs/overview_sensors_tab.h"
#include "presentation/inputs/overview_switches_tab.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_wrap.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/support/screen_window.h"

#include <QContextMenuEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace orbilume;
using namespace Qt::StringLiterals;

namespace {

/// A site of 60 groups from the benchmarks' generator.
nlohmann::ordered_json generatedSite(bench::SiteSize size = bench::SiteSize::scaled(0.2))
{
    const nlohmann::json site = bench::generateSite(size);
    return nlohmann::ordered_json::parse(site.dump());
}

/// A tile a grid had built, to tell later whether it is still the same.
struct BuiltTile
{
    QWidget *address = nullptr;
    QPointer<QWidget> alive;
};

int tileCount(const presentation::QvGridView &grid)
{
    return grid.itemCount();
}
int tileCount(const presentation::QvWrap &wrap)
{
    return wrap.count();
}
QWidget *tileAt(const presentation::QvGridView &grid, int index)
{
    return grid.item(index);
}
QWidget *tileAt(const presentation::QvWrap &wrap, int index)
{
    return wrap.itemAt(index);
}

/// The tiles a grid has built, by index (no address where it has built none).
template<typename View>
std::vector<BuiltTile> builtTiles(const View &grid)
{
    std::vector<BuiltTile> tiles;
    for (int i = 0; i < tileCount(grid); ++i) {
        tiles.push_back({tileAt(grid, i), tileAt(grid, i)});
    }
    return tiles;
}

template<typename View>
int builtCount(const View &grid)
{
    int count = 0;
    for (int i = 0; i < tileCount(grid); ++i) {
        count += tileAt(grid, i) != nullptr ? 1 : 0;
    }
    return count;
}

/// The indexes whose tile in `before` is gone or no longer at its place.
template<typename View>
QList<int> rebuilt(const View &grid, const std::vector<BuiltTile> &before)
{
    QList<int> indexes;
    for (int i = 0; i < tileCount(grid); ++i) {
        const BuiltTile &tile = before.at(std::size_t(i));
        if (tile.address != nullptr && (tile.alive == nullptr || tileAt(grid, i) != tile.address)) {
            indexes.append(i);
        }
    }
    return indexes;
}

/// Turns the wheel over `widget` until `done` or it has turned `turns` notches down.
bool scrollDownUntil(QWidget *widget, const std::function<bool()> &done, int turns = 200)
{
    for (int turn = 0; turn < turns && !done(); ++turn) {
        const QPointF at = QRectF(widget->rect()).center();
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
        test::flushEvents();
    }
    return done();
}

/// Lets the stand-in answer until `done`; short pauses (the live events'
/// start among them) pass on the virtual clock meanwhile.
bool settle(test::Session &session, const std::function<bool()> &done)
{
    for (int round = 0; round < 50; ++round) {
        if (test::runUntil(done, std::chrono::milliseconds(100))) {
            return true;
        }
        session.clock.advanceToNextTimer();
    }
    return done();
}

} // namespace

class TestSiteSizedLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupsTabBuildsWhatIsInViewAndRebuildsOnlyTheTappedTile()
    {
        test::Session session(generatedSite());
        session.preload();
        presentation::GroupsTabSources sources{
            .groups = session.get<application::GetGroupsCubit>(),
            .selection = session.get<application::SelectedGroupsCubit>(),
            .unassignedLights = session.get<application::GetUnassignedLightsCubit>(),
            .management = session.get<application::GroupManagementCubit>(),
            .parameters = [&session] { return session.get<application::GroupParametersBloc>(); },
            .openDetails = [](std::optional<domain::Group>) {},
            .createGroup = {},
            .clock = &session.clock,
        };
        presentation::test::ScreenWindow window(QSize(1000, 500));
        QVERIFY(window.show(
            new presentation::OverviewGroupsTab(sources, *session.get<l10n::AppLocalizations>())));
        auto *grid = window.find<presentation::QvGridView>(u"GroupOverviewGridView"_s);
        QVERIFY(test::runUntil([&] {
            grid = window.find<presentation::QvGridView>(u"GroupOverviewGridView"_s);
            return grid != nullptr && grid->itemCount() == 60 && grid->item(0) != nullptr;
        }));
        const int first = builtCount(*grid);
        QVERIFY2(first > 0 && first < 60, qPrintable(u"built %1 of 60"_s.arg(first)));

        // A long press selects the first group: its tile shows it, no other is rebuilt.
        std::vector<BuiltTile> before = builtTiles(*grid);
        QTest::mouseClick(grid->item(0), Qt::RightButton);
        test::flushEvents();
        QVERIFY(sources.selection->hasSelection());
        QCOMPARE(rebuilt(*grid, before), QList<int>{0});
        QCOMPARE(builtCount(*grid), first);

        // While selecting, a tap on the third toggles it alone.
        before = builtTiles(*grid);
        QTest::mouseClick(grid->item(2), Qt::LeftButton);
        test::flushEvents();
        QCOMPARE(sources.selection->selection().size(), 2);
        QCOMPARE(rebuilt(*grid, before), QList<int>{2});

        // Scrolling builds the tiles that come into view, down to the last.
        before = builtTiles(*grid);
        QVERIFY(grid->item(59) == nullptr);
        auto *scroll = window.find<QScrollArea>(QString());
        QVERIFY(scroll != nullptr);
        QVERIFY(scrollDownUntil(scroll->viewport(), [&] { return grid->item(59) != nullptr; }));
        QVERIFY(rebuilt(*grid, before).isEmpty());

        // At the end the last row stands clear of the inputs page's add button.
        QScrollBar *bar = scroll->verticalScrollBar();
        QVERIFY(
            scrollDownUntil(scroll->viewport(), [&] { return bar->value() == bar->maximum(); }));
        const QWidget *last = grid->item(59);
        const int below = scroll->viewport()->height()
                          - last->mapTo(scroll->viewport(), QPoint(0, last->height())).y();
        QVERIFY2(below >= presentation::QvFloatingActionButton::clearance(),
                 qPrintable(QString::number(below)));
    }

    void dashboardGroupsBuildWhatIsInViewAndRebuildOnlyTheTappedTile()
    {
        test::Session session(generatedSite());
        session.preload();
        auto groups = session.get<application::GetGroupsCubit>();
        auto selection = session.get<application::SelectedGroupsCubit>();
        presentation::test::ScreenWindow window(QSize(1000, 500));
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(new presentation::GroupSection(
            presentation::GroupSectionSources{
                .control =
                    presentation::LightControlSources{
                        .parameters = session.get<application::GroupParametersBloc>(),
                        .groups = groups,
                        .clock = &session.clock},
                .brightnessType = session.get<application::BrightnessTypeCubit>(),
                .selection = selection,
            },
            *session.get<l10n::AppLocalizations>()));
        QVERIFY(window.show(scroll));
        presentation::QvGridView *grid = nullptr;
        QVERIFY(test::runUntil([&] {
            grid = window.find<presentation::QvGridView>(u"GroupList"_s);
            return grid != nullptr && grid->itemCount() == 60 && grid->item(0) != nullptr
                   && groups->state().status == application::GetGroupsStatus::groupStatesAvailable;
        }));
        const int first = builtCount(*grid);
        QVERIFY2(first > 0 && first < 30, qPrintable(u"built %1 of 60"_s.arg(first)));

        // A tap selects the second group (and opens its light control).
        const std::vector<BuiltTile> before = builtTiles(*grid);
        QTest::mouseClick(grid->item(1), Qt::LeftButton);
        test::flushEvents();
        QVERIFY(selection->hasSelection());
        QCOMPARE(rebuilt(*grid, before), QList<int>{1});

        selection->clearSelection();
        test::flushEvents();
        QVERIFY(grid->item(59) == nullptr);
        QVERIFY(scrollDownUntil(scroll->viewport(), [&] { return grid->item(59) != nullptr; }));
    }

    // The dashboard's scenes build what is in view; the wheel brings the
    // last, and a tap on it triggers that scene.
    void dashboardScenesBuildWhatIsInView()
    {
        bench::SiteSize size = bench::SiteSize::scaled(0.2);
        size.scenes = 200;
        test::Session session(generatedSite(size));
        session.preload();
        auto scenes = session.get<application::GetScenesCubit>();
        auto management = session.get<application::SceneManagementCubit>();
        presentation::test::ScreenWindow window(QSize(1000, 500));
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(new presentation::SceneSection(
            presentation::SceneSectionSources{
                .scenes = scenes,
                .management = management,
                .groups = session.get<application::GetGroupsCubit>(),
            },
            *session.get<l10n::AppLocalizations>()));
        QVERIFY(window.show(scroll));
        presentation::QvGridView *grid = nullptr;
        QVERIFY(settle(session, [&] {
            grid = window.find<presentation::QvGridView>(u"SceneList"_s);
            return grid != nullptr && grid->itemCount() > 1 && grid->item(0) != nullptr;
        }));
        const int count = grid->itemCount();
        const int first = builtCount(*grid);
        QVERIFY2(first > 0 && first < count, qPrintable(u"built %1 of %2"_s.arg(first).arg(count)));
        QVERIFY(grid->item(count - 1) == nullptr);

        QVERIFY(
            scrollDownUntil(scroll->viewport(), [&] { return grid->item(count - 1) != nullptr; }));
        session.standIn->clearRequestLog();
        QTest::mouseClick(grid->item(count - 1), Qt::LeftButton);
        QVERIFY(settle(session, [&] {
            const auto log = session.standIn->requestLog();
            return std::any_of(log.begin(), log.end(), [](const auto &request) {
                return request.method == "POST" && request.target.contains("/appcaller?sceneId=");
            });
        }));
        // The trigger ends, one way or the other, before the session goes:
        // under load the virtual clock may pass a request's time-out while
        // the stand-in is still answering.
        QVERIFY(settle(session, [&] { return !management->isCurrentlyBusy(); }));
    }

    // In identify mode a tap on a sensor rebuilds its tile and the one of
    // the sensor it takes over from, no other.
    void sensorsTabRebuildsOnlyTheTileThatChanged()
    {
        test::Session session(generatedSite());
        session.preload();
        auto selection = session.get<application::SelectedInputsCubit>();
        auto events = session.get<application::EventManagementCubit>();
        presentation::test::ScreenWindow window(QSize(1000, 500));
        auto *tab = new presentation::OverviewSensorsTab(
            presentation::SensorsTabSources{
                .physicalDevices = session.get<application::GetPhysicalDevicesCubit>(),
                .logicalDevices = session.get<application::GetLogicalDevicesCubit>(),
                .filter = session.get<application::StructureFilterCubit>(),
                .selection = selection,
                .groupSelection = session.get<application::SelectedGroupsCubit>(),
                .events = events,
                .identify = session.get<application::IdentifyDevicesCubit>(),
                .title = {},
                .image = {},
                .openDetails = {},
                .openDevicesTab = {},
            },
            *session.get<l10n::AppLocalizations>());
        QVERIFY(window.show(tab));
        presentation::QvGridView *grid = nullptr;
        QVERIFY(settle(session, [&] {
            grid = window.find<presentation::QvGridView>(u"InputOverviewSensorsGrid"_s);
            return grid != nullptr && grid->itemCount() == 72 && grid->item(0) != nullptr;
        }));
        QVERIFY(grid->item(71) == nullptr);

        // Identify mode: a tap makes the third sensor blink and selects it.
        QTest::mouseClick(window.find<QWidget>(u"SectionWidgetButton"_s), Qt::LeftButton);
        QVERIFY(test::runUntil([&] { return selection->hasSelection(); }));
        test::flushEvents();
        std::vector<BuiltTile> before = builtTiles(*grid);
        QTest::mouseClick(grid->item(2), Qt::LeftButton);
        QVERIFY(test::runUntil([&] { return rebuilt(*grid, before).contains(2); }));
        test::flushEvents();
        QCOMPARE(rebuilt(*grid, before).size(), 2); // the tapped one, and the one it replaces

        test::runTask(selection->close());
        test::runTask(events->close());
    }
    // The pushbutton couplers: what is in view is built; a tap (it opens the
    // coupler) and a new reading of the button states rebuild no tile, a
    // selection rebuilds its own alone. Each reading rebuilt the whole list.
    void switchesTabBuildsWhatIsInViewAndRebuildsOnlyWhatChanged()
    {
        test::Session session(generatedSite());
        session.preload();
        auto selection = session.get<application::SelectedInputsCubit>();
        auto events = session.get<application::EventManagementCubit>();
        auto physical = session.get<application::GetPhysicalDevicesCubit>();
        auto logical = session.get<application::GetLogicalDevicesCubit>();
        std::optional<QString> opened;
        presentation::test::ScreenWindow window(QSize(1000, 500));
        QVERIFY(window.show(new presentation::OverviewSwitchesTab(
            presentation::SwitchesTabSources{
                .events = events,
                .selectedInputs = selection,
                .selectedGroups = session.get<application::SelectedGroupsCubit>(),
                .physicalDevices = physical,
                .logicalDevices = logical,
                .structureFilter = {},
                .gatewayVariant = {},
                .openDetails =
                    [&opened](domain::AnyPhysicalDevice coupler,
                              std::optional<domain::BasicSwitch>) { opened = coupler->id(); },
                .openDeviceOverview = {},
            },
            *session.get<l10n::AppLocalizations>())));
        presentation::QvGridView *grid = nullptr;
        int count = 0;
        test::runTask(physical->getDevices());
        QVERIFY(settle(session, [&] {
            grid = window.find<presentation::QvGridView>(u"InputOverviewSwitchesGrid"_s);
            count = int(physical->state().switches.size());
            return grid != nullptr && count > 20 && grid->itemCount() == count
                   && grid->item(0) != nullptr;
        }));
        QVERIFY(grid->item(count - 1) == nullptr);
        const std::vector<domain::AnyPhysicalDevice> couplers =
            physical->state().switches.toVector();

        std::vector<BuiltTile> before = builtTiles(*grid);
        QTest::mouseClick(grid->item(2), Qt::LeftButton);
        test::flushEvents();
        QCOMPARE(opened, couplers.at(2)->id());
        test::runTask(logical->getDevices());
        test::flushEvents();
        QVERIFY(rebuilt(*grid, before).isEmpty());

        selection->select(core::OrderedSet<domain::PhysicalDevice>{*couplers.at(1)});
        test::flushEvents();
        QCOMPARE(rebuilt(*grid, before), QList<int>{1});

        before = builtTiles(*grid);
        auto *scroll = window.find<QScrollArea>(QString());
        QVERIFY(scroll != nullptr);
        QVERIFY(
            scrollDownUntil(scroll->viewport(), [&] { return grid->item(count - 1) != nullptr; }));
        QVERIFY(rebuilt(*grid, before).isEmpty());

        test::runTask(selection->close());
        test::runTask(events->close());
    }
    // A group's details list every other group as a target: a tap on a
    // light enables them (each built tile once), further taps rebuild none,
    // and scrolling builds what comes into view. Each tap rebuilt them all.
    void groupTargetsRebuildOnlyWhatChanged()
    {
        test::Session session(generatedSite());
        session.preload();
        presentation::AppStateHolders holders(session.registry);
        app::SessionContext context(session.registry, holders, {});
        presentation::test::ScreenWindow window(QSize(1000, 700));
        QVERIFY(window.show(new presentation::GroupDetailsPage(
            test::groupDetailsSources(session, context, u"10000"_s,
                                      session.get<application::GetGroupLightsCubit>()),
            *session.get<l10n::AppLocalizations>())));
        presentation::QvGridView *grid = nullptr;
        QVERIFY(settle(session, [&] {
            grid = window.find<presentation::QvGridView>(u"GroupDetailsGrid"_s);
            return grid != nullptr && grid->itemCount() == 59 && grid->item(0) != nullptr
                   && window.find<QWidget>(u"luminaire_num_1"_s) != nullptr;
        }));
        QVERIFY(grid->item(58) == nullptr);
        const int built = builtCount(*grid);

        std::vector<BuiltTile> before = builtTiles(*grid);
        QTest::mouseClick(window.find<QWidget>(u"luminaire_num_0"_s), Qt::LeftButton);
        test::flushEvents();
        QCOMPARE(rebuilt(*grid, before).size(), qsizetype(built));
        before = builtTiles(*grid);
        QTest::mouseClick(window.find<QWidget>(u"luminaire_num_1"_s), Qt::LeftButton);
        test::flushEvents();
        QVERIFY(rebuilt(*grid, before).isEmpty());

        QWidget *viewport = grid->parentWidget();
        while (viewport != nullptr && viewport->objectName() != u"qt_scrollarea_viewport"_s) {
            viewport = viewport->parentWidget();
        }
        QVERIFY(viewport != nullptr);
        QVERIFY(scrollDownUntil(viewport, [&] { return grid->item(58) != nullptr; }));
        QVERIFY(rebuilt(*grid, before).isEmpty());
    }
    // The lights of the group details, one wrap per kind (here the
    // unassigned lights, nearly all of the site's): only the tiles near
    // the view are built, a tap on a light rebuilds that tile alone, and
    // turning the wheel builds the rest down to the last light. Each tap
    // rebuilt every light.
    void groupLightsBuildWhatIsInViewAndRebuildOnlyTheTappedTile()
    {
        bench::SiteSize size = bench::SiteSize::scaled(0.2);
        size.lightsPerKind = 300;
        test::Session session(generatedSite(size));
        session.preload();
        presentation::AppStateHolders holders(session.registry);
        app::SessionContext context(session.registry, holders, {});
        presentation::test::ScreenWindow window(QSize(1000, 700));
        auto unassigned = session.get<application::GetUnassignedLightsCubit>();
        presentation::GroupDetailsSources sources =
            test::groupDetailsSources(session, context, u"10000"_s, nullptr);
        sources.group = std::nullopt;
        sources.lights = unassigned;
        sources.loadLights = [unassigned] { return unassigned->loadUnassignedLights(); };
        const auto selection = sources.selection;
        auto *page = new presentation::GroupDetailsPage(std::move(sources),
                                                        *session.get<l10n::AppLocalizations>());
        QVERIFY(window.show(page));
        // The site's unassigned lights are all dimmable: one wrap of them.
        presentation::QvWrap *wrap = nullptr;
        QVERIFY(settle(session, [&] {
            for (presentation::QvWrap *each : page->findChildren<presentation::QvWrap *>()) {
                if (tileCount(*each) > 0 && tileAt(*each, 0) != nullptr) {
                    wrap = each;
                }
            }
            return wrap != nullptr;
        }));
        presentation::QvWrap &first = *wrap;
        const int count = tileCount(first);
        QVERIFY2(builtCount(first) < count,
                 qPrintable(u"built %1 of %2"_s.arg(builtCount(first)).arg(count)));
        QVERIFY(tileAt(first, count - 1) == nullptr);

        for (const int index : {0, 1}) {
            const std::vector<BuiltTile> before = builtTiles(first);
            QTest::mouseClick(tileAt(first, index), Qt::LeftButton);
            test::flushEvents();
            QCOMPARE(selection->selection().size(), qsizetype(index + 1));
            QCOMPARE(rebuilt(first, before), QList<int>{index});
        }
        auto *tile = qobject_cast<presentation::QvLightDeviceTile *>(tileAt(first, 1));
        QVERIFY(tile != nullptr && tile->isSelected());

        const std::vector<BuiltTile> before = builtTiles(first);
        QScrollArea *scroll = nullptr;
        for (QWidget *up = first.parentWidget(); up != nullptr && scroll == nullptr;
             up = up->parentWidget()) {
            scroll = qobject_cast<QScrollArea *>(up);
        }
        QVERIFY(scroll != nullptr);
        QVERIFY(scrollDownUntil(scroll->viewport(),
                                [&] { return tileAt(first, count - 1) != nullptr; }));
        QVERIFY(rebuilt(first, before).isEmpty());
    }
    // The DALI lines: a new reading of the devices rebuilds no tile; while
    // lines are selected, a tap selects one more and rebuilds its tile
    // alone; scrolling builds the lines that come into view. Every reading
    // of the lines, the devices or the gateway's update rebuilt them all.
    void daliLinesRebuildOnlyWhatChanged()
    {
        bench::SiteSize size = bench::SiteSize::scaled(0.2);
        size.daliLines = 40;
        test::Session session(generatedSite(size));
        session.preload();
        auto physical = session.get<application::GetPhysicalDevicesCubit>();
        presentation::test::ScreenWindow window(QSize(1000, 500));
        QVERIFY(window.show(new presentation::DeviceInterfaceOverviewPage(
            {session.get<application::GetDeviceInterfaceCubit>(),
             session.get<application::DeviceInterfaceManagementBloc>(),
             session.get<application::GatewayUpdateCubit>(), physical},
            [](std::optional<domain::DeviceInterface>, std::optional<domain::AnyPhysicalDevice>) {},
            [](presentation::QvPageContainerOptions options) {
                auto *frame = new QWidget;
                auto *column = new QVBoxLayout(frame);
                column->addWidget(options.appBar);
                column->addWidget(options.body, 1);
                return frame;
            },
            *session.get<l10n::AppLocalizations>())));
        presentation::QvGridView *grid = nullptr;
        QVERIFY(settle(session, [&] {
            grid = window.find<presentation::QvGridView>(u"DeviceInterfacesInUseGrid"_s);
            return grid != nullptr && grid->itemCount() > 3 && grid->item(1) != nullptr
                   && grid->item(0)->objectName() != u"QvDeviceInterfaceTile_"_s
                   && physical->state().isLoaded();
        }));
        const int count = grid->itemCount();
        QVERIFY(grid->item(count - 1) == nullptr);

        std::vector<BuiltTile> before = builtTiles(*grid);
        test::runTask(physical->getDevices());
        test::flushEvents();
        QVERIFY(rebuilt(*grid, before).isEmpty());

        // The desktop's long press selects the first line.
        QWidget *first = grid->item(0);
        const QPoint at = first->rect().center();
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, first->mapToGlobal(at));
        QApplication::sendEvent(first, &press);
        test::flushEvents();
        before = builtTiles(*grid);
        QTest::mouseClick(grid->item(1), Qt::LeftButton);
        test::flushEvents();
        QCOMPARE(rebuilt(*grid, before), QList<int>{1});

        before = builtTiles(*grid);
        QWidget *viewport = grid->parentWidget();
        while (viewport != nullptr && viewport->objectName() != u"qt_scrollarea_viewport"_s) {
            viewport = viewport->parentWidget();
        }
        QVERIFY(viewport != nullptr);
        QVERIFY(scrollDownUntil(viewport, [&] { return grid->item(count - 1) != nullptr; }));
        QVERIFY(rebuilt(*grid, before).isEmpty());
    }
};

QTEST_MAIN(TestSiteSizedLists)
#include "tst_site_sized_lists.moc"
