// The session view's parts on the session's own holders against the
// stand-in gateway: the menu bar's devices badge, the taps of the
// dashboard's floor plan, and what the light-control sheet and the group
// section's master switch send (the stand-in's request log is the oracle).

#include "logged_in_session.h"

#include "app/routes/device_count_reader.h"
#include "application/building_structure/structure_notifier.h"
#include "application/dashboard/dashboard_floor_plan_cubit.h"
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_management/get_device_count_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/gateway/get_orbilume_cubit.h"
#include "application/groups/brightness_type_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/platform_interfaces/platform_info.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/session/communication_busy_idle_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/dashboard/dashboard_floor_plan.h"
#include "presentation/dashboard/dashboard_page.h"
#include "presentation/dashboard/device_section.h"
#include "presentation/dashboard/group_section.h"
#include "presentation/dashboard/scene_section.h"
#include "presentation/inputs/input_overview_floor_plan.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/qv_stacked_tile.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/menubar/menubar.h"
#include "presentation/support/fake_page_container_sources.h"
#include "presentation/support/screen_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <span>

using namespace orbilume;
using namespace orbilume::application;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// The demo site with its building: a ground floor with geometry whose hall
/// holds the Hall group's spots ("Spot 2", light 12, has a lamp failure),
/// the office the Office group's two lights, the reception lights in no
/// group and a position still without devices.
nlohmann::ordered_json floorPlanSite()
{
    nlohmann::ordered_json site = tools::builtInSite(u"demo"_s);
    // update() replaces whole top-level entries. Where both sites know a path, the plan site's
    // record wins entirely; nothing is merged below that level.
    site.update(tools::builtInSite(u"demo_floor_plan"_s));
    return site;
}

/// The plan site with a sensor (61) and a pushbutton coupler (input 41)
/// placed in the reception, and the type records that say so.
nlohmann::ordered_json floorPlanSiteWithInputs()
{
    nlohmann::ordered_json site = floorPlanSite();
    nlohmann::ordered_json types = nlohmann::ordered_json::array();
    // Each pair is a type id and its device category. The positions added below point at these
    // ids: typesId 2 for the sensor (category 2), typesId 3 for the pushbutton (category 1). The
    // first pair is spelled out so that the bare braces after it have a type to take.
    for (const auto &[id, category] : {std::pair{1, 0}, {2, 2}, {3, 1}}) {
        types.push_back({{"id", id},
                         {"deviceCategory", category},
                         {"manufacturer", "Orbilume"},
                         {"model", "generic"},
                         {"toc", ""},
                         {"height", 0.0},
                         {"width", 0.0},
                         {"depth", 0.0}});
    }
    site["rest/devices/types"] = {{"types", types}};
    const auto place = [](const char *id, double x, int typesId, const char *device) {
        return nlohmann::ordered_json{{"id", id},           {"positionx", x},
                                      {"positiony", 4.0},   {"positionz", 2.8},
                                      {"typesId", typesId}, {"devices", {device}}};
    };
    // The building is stored twice, in the list of structures and under its own path. Both copies
    // get the same positions, or the answer would depend on which of the two a reader asks for.
    // Both entries have to exist already, since inserting a key can move the elements that the
    // pointers refer to.
    for (auto *project :
         {&site["rest/devices/structures"]["projects"][0], &site["rest/devices/structures/501"]}) {
        // The reception is found by its place, the third room of the first floor, so reordering
        // the rooms in the plan site would put the inputs somewhere else.
        auto &reception = (*project)["floors"][0]["rooms"][2]["devicePositions"];
        reception.push_back(place("p-sensor", 19.0, 2, "rest/devices/controls/sensors/61"));
        reception.push_back(place("p-button", 21.0, 3, "rest/devices/controls/switches/41"));
        reception.push_back(place("p-nothing", 23.0, 2, ""));
        // place() wraps its device in a one-element array, even when the text is empty. Replacing
        // that array gives a position that really has no devices.
        reception.back()["devices"] = nlohmann::ordered_json::array();
    }
    return site;
}

/// The writes since the log was cleared, alone or within a batch, as
/// "METHOD path" without the query.
QStringList writes(const tools::GatewayStandIn &standIn)
{
    QStringList lines;
    for (const orbilume::test::LoggedWrite &write : orbilume::test::loggedWrites(standIn)) {
        lines.append(write.method + u' ' + write.path);
    }
    return lines;
}

// Matches by substring and keeps order and duplicates, so a write that was sent twice shows up as
// two lines in a comparison.
QStringList writesTo(const QStringList &lines, const QString &part)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.contains(part)) {
            found.append(line);
        }
    }
    return found;
}

/// Lets what a test started finish before its session goes: the stand-in's
/// answers and the holders' pauses on the virtual clock.
void finish(orbilume::test::Session &session)
{
    // The two steps alternate because each can cause the other: an answer may start a timer on the
    // virtual clock, and a timer may send a request. The condition is never true, so each runUntil
    // lets the event loop work for its full 50 ms. The loop ends once no timer is pending; the
    // limit of 20 rounds, about one second of such waiting, stops a timer that keeps renewing
    // itself.
    for (int round = 0; round < 20; ++round) {
        orbilume::test::runUntil([] { return false; }, 50ms);
        if (!session.clock.advanceToNextTimer()) {
            break;
        }
    }
}

/// The Hall group as the session's group list has it.
domain::Group hallOf(GetGroupsCubit &groups)
{
    // The list is read first because the state may hold none yet. value_or() then yields a copy,
    // or an empty vector for an unset list, so the loop does not depend on the cubit's state
    // staying as it is.
    orbilume::test::runTask(groups.getAllGroups());
    for (const GroupState &entry : groups.state().groupStates.value_or(std::vector<GroupState>())) {
        if (entry.group && entry.group->id() == u"101"_s) {
            return *entry.group;
        }
    }
    // There is no group to hand back in this case, so the exception ends the test at the cause and
    // not later at some widget.
    throw std::runtime_error("no Hall group");
}

/// The mark each build of the dashboard's plan presentation logs: the time
/// since the session-start load.
QRegularExpression readyMark()
{
    // Anchored at both ends, so the whole message has to match: a line beginning "1500 (+20) >>>"
    // fits the start of the pattern, "1500 (20) >>>" does not, as the plus sign is required.
    return QRegularExpression(u"^\\d+ \\(\\+\\d+\\) >>> >>>>>>>>>>>>> dashboard ready$"_s);
}

} // namespace

class TstSessionView : public QObject
{
    Q_OBJECT

    std::unique_ptr<l10n::AppLocalizations> m_texts = l10n::lookupAppLocalizations(u"en");

    /// The dashboard of `session` with stubs for the scene section and the
    /// plan; each build of the plan counts into `plansBuilt`.
    DashboardPage *dashboardPage(orbilume::test::Session &session, int &plansBuilt)
    {
        auto filter = session.get<StructureFilterCubit>();
        // The factory below is called long after this function has returned, so it captures this
        // pointer by value. The pointer leads into the session, which therefore has to outlive the
        // page.
        core::ServiceRegistry *registry = &session.registry;
        const auto stub = [](const QString &name) {
            auto *widget = new QWidget;
            widget->setObjectName(name);
            return widget;
        };
        // The page is created without a parent, and the callers pass it straight on to
        // ScreenWindow::show(). The section and plan entries are factories: the page calls them
        // when it builds a presentation, which is why they capture what they need and do not hold
        // finished widgets.
        return new DashboardPage(
            DashboardSources{
                .session = std::make_shared<presentation::test::FakePageContainerSources>(),
                .errorDialogs = session.get<QvConnectionErrorDialogs>().get(),
                .gateway = *session.get<domain::Orbilume>(),
                .orbilume = session.get<GetOrbilumeCubit>(),
                .user = [] { return std::optional<domain::User>(); },
                .deviceCounts =
                    std::make_shared<app::DeviceCountReader>(session.get<GetDeviceCountCubit>()),
                .groupSection =
                    [&session, this] {
                        return new GroupSection(
                            GroupSectionSources{
                                .control =
                                    LightControlSources{.parameters =
                                                            session.get<GroupParametersBloc>(),
                                                        .groups = session.get<GetGroupsCubit>(),
                                                        .clock = &session.clock},
                                .brightnessType = session.get<BrightnessTypeCubit>(),
                                .selection = session.get<SelectedGroupsCubit>(),
                            },
                            *m_texts);
                    },
                .sceneSection = [stub] { return stub(u"SceneSectionStub"_s); },
                .platformInfo = session.get<PlatformInfo>(),
                .menu = {},
                .structureFilter =
                    StructureFilterSources{
                        .filter = filter,
                        .makeSheetHolder =
                            [registry](FilterParams params) {
                                // The side sheet's cubit is made per call from the filter
                                // parameters it is given, unlike the holders around it, which are
                                // resolved from the session without parameters.
                                return registry
                                    ->getWithParams<StructureFilterSideSheetCubit, FilterParams>(
                                        std::move(params));
                            },
                        .texts = session.get<l10n::AppLocalizations>(),
                    },
                .floorPlan =
                    [&plansBuilt, stub] {
                        // Counts into the caller's variable by reference, so that variable must
                        // live longer than the page. The stub's object name is what the tests
                        // search for.
                        ++plansBuilt;
                        return stub(u"FloorPlanStub"_s);
                    },
            },
            *m_texts);
    }

private Q_SLOTS:
    void cleanup()
    {
        // QtTest calls cleanup() after each test function, including one that a failing QVERIFY
        // left early. Overlays still in motion and changed insets therefore do not reach the next
        // test.
        presentation::test::OverlayTestWindow::settle();
        Insets::resetForTests();
    }

    // No badge while nothing is known; the count of faulty devices once
    // the session's device list is loaded.
    void devicesBadgeFollowsTheSessionsDevices()
    {
        orbilume::test::Session session(floorPlanSite());
        QVERIFY(session.loggedIn());
        // The session-start load reads the devices' bus states.
        session.preload();
        // The menu bar and the test share this one cubit, so the getDevices() call further down is
        // what the badge reacts to.
        auto devices = session.get<GetPhysicalDevicesCubit>();
        Menubar bar(
            MenubarSources{
                .navigation = std::make_shared<MenubarNavigationCubit>(),
                .session = std::make_shared<presentation::test::FakePageContainerSources>(),
                .communication = session.get<CommunicationBusyIdleCubit>(),
                .showOrbilumeInfo = [] {},
                .clock = &session.clock,
                .physicalDevices = devices,
                .gatewayUpdate = session.get<GatewayUpdateCubit>(),
            },
            *m_texts, [](MenubarPageId) {});
        bar.configure(MenubarOrientation::left, true, false);
        const auto *badge = bar.findChild<QWidget *>(u"DevicesPageIcon"_s)
                                ->findChild<QvLabel *>(u"MenuTileBadge"_s);
        orbilume::test::flushEvents();
        // The bar is never shown in a window, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the badge would appear if the bar did. The events are flushed
        // beforehand so that a pending update cannot bring the badge just after the check.
        QVERIFY(!badge->isVisibleTo(&bar));

        orbilume::test::runTask(devices->getDevices());
        QVERIFY(orbilume::test::runUntil([&] { return badge->isVisibleTo(&bar); }));
        // One faulty device: light 12 with its lamp failure.
        QCOMPARE(badge->text(), u"1"_s);
    }

    // The dashboard's light count follows a finished device update; it
    // used to stay stale until the section was shown again.
    void deviceCountsFollowDeviceUpdates()
    {
        orbilume::test::Session session(floorPlanSite());
        QVERIFY(session.loggedIn());
        presentation::test::ScreenWindow window(QSize(1280, 900));
        QVERIFY(window.show(new DeviceSection(
            std::make_shared<app::DeviceCountReader>(session.get<GetDeviceCountCubit>()),
            *m_texts)));
        // Looks the tile up anew on each call, and gives an empty text while the tile or its label
        // is missing, so waiting on it can begin before the section has been filled.
        const auto lightsShown = [&window] {
            auto *tile = window.find<QWidget>(u"DeviceTile_light"_s);
            auto *count = tile ? tile->findChild<QvLabel *>(u"DeviceTileCount"_s) : nullptr;
            return count ? count->text() : QString();
        };
        // The count has to be above zero first; otherwise the zero at the end could be a value
        // that was never loaded.
        QVERIFY(orbilume::test::runUntil(
            [&] { return !lightsShown().isEmpty() && lightsShown() != u"0"_s; }));

        nlohmann::ordered_json lights = *session.standIn->resource(u"rest/devices/lights"_s);
        lights["devices"] = nlohmann::ordered_json::array();
        lights["deviceCount"] = 0;
        session.standIn->setResource(u"rest/devices/lights"_s, lights);
        // As after a device scan: the repository reads anew, then the
        // finished update is announced.
        orbilume::test::runTask(session.get<domain::PhysicalDeviceRepository>()->reload());
        // The repository already holds the new data, yet the tile still shows the old count. This
        // ties the change that follows to the announced event and not to the reload.
        QCOMPARE(lightsShown() == u"0"_s, false);
        session.get<core::EventBus>()->fire(
            UpdateFinished<domain::AnyPhysicalDevice>::allDataAffected());
        QVERIFY(orbilume::test::runUntil([&] { return lightsShown() == u"0"_s; }));
        finish(session);
    }

    // A premium site with geometry opens the dashboard on its first floor's
    // plan above the scenes; the filter's toggle switches to the list of
    // sections and back.
    void dashboardFollowsTheFiltersPresentation()
    {
        orbilume::test::Session session(floorPlanSite(), tools::GatewayVariant::premium);
        QVERIFY(session.loggedIn());
        session.preload();
        auto filter = session.get<StructureFilterCubit>();
        // Declared before the window because the page's plan factory refers to it; locals are
        // destroyed in reverse order, so the page goes first.
        int plansBuilt = 0;
        presentation::test::ScreenWindow window(QSize(1280, 900));
        // Each build of the plan's presentation, and only that, marks the
        // time since the session-start load; a missing mark fails the test.
        QTest::ignoreMessage(QtDebugMsg, readyMark());
        auto *page = dashboardPage(session, plansBuilt);
        QVERIFY(window.show(page));
        // A name that is not found counts as not shown, so the same helper serves for widgets that
        // are hidden and for widgets that do not exist.
        const auto shown = [&window](const QString &name) {
            const QWidget *widget = window.find<QWidget>(name);
            return widget != nullptr && widget->isVisibleTo(window.root.get());
        };
        QVERIFY(orbilume::test::runUntil([&] { return shown(u"FloorPlanStub"_s); }));
        QVERIFY(shown(u"SceneSectionStub"_s) && !shown(u"GroupSection"_s));
        QVERIFY(shown(u"QvFilterButton"_s));

        // Despite its name this call sets the presentation: false changes to the list of sections,
        // true goes back to the plan. The task's end does not mean that the page has been rebuilt,
        // hence the wait after it.
        orbilume::test::runTask(filter->isFloorPlanVisible(false));
        QVERIFY(orbilume::test::runUntil([&] { return shown(u"DashboardScrollable"_s); }));
        QVERIFY(shown(u"GroupSection"_s) && shown(u"DeviceSection"_s));
        // Positions are compared from here on, so running transitions and layouts have to come to
        // rest first.
        presentation::test::OverlayTestWindow::settle();
        // One right edge: the groups toggle's picture stands under the
        // gear's, and the sections end where the app bar's actions do.
        const auto pictureCentre = [&window](const QWidget *button) {
            // A button with text is wider than its picture, so its own centre says nothing about
            // where the picture stands; the icon view is measured there. Any other button is
            // measured as a whole. Mapping into the window's root makes widgets with different
            // parents comparable.
            const auto *withText = qobject_cast<const QvTextIconButton *>(button);
            const QWidget *picture =
                withText ? static_cast<const QWidget *>(withText->iconView()) : button;
            return picture->mapTo(window.root.get(), picture->rect().center()).x();
        };
        const QWidget *gear = window.find<QWidget>(u"DashboardMenuButton"_s);
        const QWidget *toggle = window.find<QWidget>(u"CollapsibleGroupDashboardItemToggle"_s);
        QVERIFY(gear && toggle);
        QCOMPARE(pictureCentre(toggle), pictureCentre(gear));
        const auto rightEdge = [&window](const QWidget *widget) {
            // This is the x just past the widget: one that starts at 10 and is 100 wide gives 110,
            // where QRect::right() would give 109. The values fit together only because both sides
            // of the comparisons use this helper.
            return widget->mapTo(window.root.get(), QPoint(widget->width(), 0)).x();
        };
        QCOMPARE(rightEdge(window.find<QWidget>(u"SceneSectionStub"_s)), rightEdge(gear));
        QCOMPARE(rightEdge(window.find<QWidget>(u"GroupSection"_s)), rightEdge(gear));
        // The plan has to be gone, not merely hidden, since the lookup by name would still find a
        // hidden widget.
        QVERIFY2(!window.find<QWidget>(u"FloorPlanStub"_s), "the plan goes with its presentation");

        // One ignoreMessage() call covers one message, so the second build of the plan needs its
        // own, set up before the switch that causes it.
        QTest::ignoreMessage(QtDebugMsg, readyMark());
        orbilume::test::runTask(filter->isFloorPlanVisible(true));
        QVERIFY(orbilume::test::runUntil([&] { return shown(u"FloorPlanStub"_s); }));
        // One build when the page opened and one on the way back; changing to the list builds
        // none.
        QCOMPARE(plansBuilt, 2);
        finish(session);
    }

    // In a small window the page's scroll bar lies over the content and
    // takes none of its width: the sections still end where the app bar's
    // actions do. A wheel turn scrolls and shows the bar, which goes a
    // moment later; the pointer on its strip brings it back and holds it,
    // and dragging it scrolls the page.
    void smallDashboardScrollsUnderABarOverItsContent()
    {
        orbilume::test::Session session(floorPlanSite(), tools::GatewayVariant::premium);
        QVERIFY(session.loggedIn());
        session.preload();
        ThemeManager::instance().setAnimationClock(&session.clock);
        // The theme manager is a single instance that outlives this test, so the pointer to the
        // session's clock has to be withdrawn on every way out, including a failing QVERIFY. The
        // guard stands after the session and before the window: the window goes first, then the
        // pointer, then the clock itself.
        const auto noClock =
            qScopeGuard([] { ThemeManager::instance().setAnimationClock(nullptr); });
        auto filter = session.get<StructureFilterCubit>();
        int plansBuilt = 0;
        presentation::test::ScreenWindow window(QSize(640, 480));
        QTest::ignoreMessage(QtDebugMsg, readyMark());
        QVERIFY(window.show(dashboardPage(session, plansBuilt)));
        QVERIFY(orbilume::test::runUntil(
            [&] { return window.find<QWidget>(u"FloorPlanStub"_s) != nullptr; }));
        orbilume::test::runTask(filter->isFloorPlanVisible(false));
        const QvScrollArea *scroll = nullptr;
        // The condition also stores the area it finds, so the pointer is set once the wait
        // succeeds. The lookup is repeated because the scrollable list exists only after the page
        // has changed its presentation.
        QVERIFY(orbilume::test::runUntil([&] {
            scroll = window.find<QvScrollArea>(u"DashboardScrollable"_s);
            return scroll != nullptr && scroll->isVisible();
        }));
        presentation::test::OverlayTestWindow::settle();

        QWidget *root = window.root.get();
        // Gives a widget's rectangle in the root's coordinates, so edges and overlaps can be
        // compared across different parents.
        const auto inRoot = [root](const QWidget *widget) {
            return QRect(widget->mapTo(root, QPoint()), widget->size());
        };
        // Two bars are in play: this one is the scroll area's own and holds the range and the
        // value, while the QvScrollBar found below is the one drawn over the content. The test
        // repeatedly checks that both have the same value.
        const QScrollBar *range = scroll->verticalScrollBar();
        QVERIFY2(range->maximum() > 0, "the dashboard fits: nothing to scroll");
        const QRect gear = inRoot(window.find<QWidget>(u"DashboardMenuButton"_s));
        // The content reaches as far as the gear, so the bar has been given no column of its own.
        QCOMPARE(inRoot(scroll->widget()).right(), gear.right());
        QCOMPARE(inRoot(window.find<QWidget>(u"GroupSection"_s)).right(), gear.right());
        auto *bar = scroll->findChild<QvScrollBar *>(u"QvScrollAreaBar"_s);
        QVERIFY(bar != nullptr);
        QVERIFY(!bar->isVisible());

        // A wheel turn over the groups, delivered as QTest delivers keys: a
        // spontaneous event to the window, which hands it to the widget under
        // the pointer, and on up from there.
        const QPoint over = inRoot(window.find<QWidget>(u"GroupSection"_s)).center();
        // Makes sure that the point really hits something inside the scrolled content; otherwise
        // the wheel event would reach another widget and the scrolling checks would fail for an
        // unrelated reason.
        QVERIFY(scroll->widget()->isAncestorOf(root->childAt(over)));
        // An angle delta of 120 is one notch of a common wheel. The negative sign scrolls down, so
        // the value must rise from the top of the page.
        QWheelEvent wheel(over, root->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // notify() is called directly because sendEvent() would clear the spontaneous flag that
        // was just set.
        QCoreApplication::instance()->notify(root->windowHandle(), &wheel);
        QCoreApplication::processEvents();
        QVERIFY(range->value() > 0);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), range->value());
        // Over the content's right edge, inside the page's column. Its
        // thumb covers no text of the sections and no control's picture (a
        // control without a picture of its own draws in its middle: the
        // middle square of its height).
        const QRect strip = inRoot(bar);
        QCOMPARE(strip.right(), gear.right());
        QVERIFY(inRoot(scroll->viewport()).contains(strip));
        // Takes the bar's margin off at the left and right but keeps the full height. The
        // rectangle therefore covers every place the thumb can reach, not just where it is now.
        const QRect thumb = strip.adjusted(QvScrollBar::kMargin, 0, -QvScrollBar::kMargin, 0);
        for (const QWidget *part : scroll->widget()->findChildren<QWidget *>()) {
            if (!part->isVisibleTo(root)) {
                continue;
            }
            // Starts as a null rectangle, which intersects nothing, so containers and other
            // widgets that are neither labels nor buttons pass the check.
            QRect drawn;
            if (qobject_cast<const QvLabel *>(part) || qobject_cast<const QLabel *>(part)) {
                drawn = inRoot(part);
            } else if (const auto *withPicture = qobject_cast<const QvTextIconButton *>(part)) {
                drawn = inRoot(withPicture->iconView());
            } else if (qobject_cast<const QAbstractButton *>(part)) {
                const QRect box = inRoot(part);
                // For a button 200 wide and 40 high that starts at x 0, this is the 40 by 40
                // square from x 80 to 119. The ends of a wide button may lie under the thumb, its
                // middle may not.
                drawn = QRect(0, 0, box.height(), box.height());
                drawn.moveCenter(box.center());
            }
            QVERIFY2(!drawn.intersects(thumb), qPrintable(part->objectName()));
        }

        // The delay runs on the virtual clock, so advancing it by exactly this time hides the bar
        // without any real waiting.
        session.clock.advance(QvScrollArea::kBarLingers);
        QVERIFY(!bar->isVisible());

        // Scrolled by one wheel turn, the thumb spans the strip's middle.
        QTest::mouseMove(root, strip.center());
        QVERIFY(bar->isVisible());
        // Twice the time after which the bar would otherwise go, so only the resting pointer can
        // be what keeps it.
        session.clock.advance(QvScrollArea::kBarLingers * 2);
        QVERIFY2(bar->isVisible(), "the bar went from under the pointer");

        const int before = range->value();
        // QTest takes positions local to the widget it is given, so the strip's centre is
        // converted from the root's coordinates to the bar's.
        const QPoint grip = bar->mapFrom(root, strip.center());
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        // A press beside the thumb could move the value as well, and the check after the drag
        // would then pass without any dragging.
        QVERIFY2(bar->isSliderDown(), "the press missed the thumb");
        QTest::mouseMove(bar, grip + QPoint(0, 30));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, 30));
        QVERIFY(range->value() > before);
        QCOMPARE(range->value(), bar->value());

        // With the pointer back over the content nothing holds the bar any longer, and the usual
        // delay applies again.
        QTest::mouseMove(root, over);
        session.clock.advance(QvScrollArea::kBarLingers);
        QVERIFY(!bar->isVisible());
        finish(session);
    }

    // The floor chosen for the plan is a filter, so a site without scenes or
    // groups said "for selected filters", as if the filter hid some.
    void emptySiteShowsThePlainEmptyTiles()
    {
        nlohmann::ordered_json site = floorPlanSite();
        // Replaces the whole list, with the count matching. Nothing has to be removed for the
        // scenes: the plain tile for missing scenes is expected from the site as it is.
        site["rest/devices/lights/groups"] = {{"groupCount", 0},
                                              {"groups", nlohmann::ordered_json::array()}};
        orbilume::test::Session session(site, tools::GatewayVariant::premium);
        QVERIFY(session.loggedIn());
        session.preload();
        auto filter = session.get<StructureFilterCubit>();
        QVERIFY(orbilume::test::runUntil([&] { return filter->state().canDrawFloorPlan(); }));
        // This is the condition the test is about: without an active filter the plain tiles would
        // appear in any case. The wait before it gives the filter time to choose its floor.
        QVERIFY(filter->state().filterActive);
        auto groups = session.get<GetGroupsCubit>();
        presentation::test::ScreenWindow window(QSize(1280, 900));
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->addWidget(new presentation::SceneSection(
            presentation::SceneSectionSources{
                .scenes = session.get<application::GetScenesCubit>(),
                .management = session.get<application::SceneManagementCubit>(),
                .groups = groups,
                .filter = filter,
            },
            *m_texts));
        // Unlike the dashboard helper above, this section is given the filter as well, so that it
        // is able to tell an empty site from one whose groups are filtered out.
        layout->addWidget(new presentation::GroupSection(
            presentation::GroupSectionSources{
                .control =
                    presentation::LightControlSources{
                        .parameters = session.get<application::GroupParametersBloc>(),
                        .groups = groups,
                        .clock = &session.clock},
                .brightnessType = session.get<application::BrightnessTypeCubit>(),
                .selection = session.get<application::SelectedGroupsCubit>(),
                .filter = filter,
            },
            *m_texts));
        QVERIFY(window.show(column));
        const QString noGroups = m_texts->group_overview_page_no_group_title();
        // The empty groups tile is recognised by its text, taken from the same translations as the
        // section's, so a changed wording does not break the search.
        const auto showsNoGroups = [&window, &noGroups] {
            const auto labels = window.root->findChildren<QvLabel *>();
            return std::any_of(labels.begin(), labels.end(), [&noGroups](const QvLabel *label) {
                return label->text() == noGroups;
            });
        };
        QVERIFY(orbilume::test::runUntil([&] {
            return window.find<QWidget>(u"NoScenesInfoTile"_s) != nullptr && showsNoGroups();
        }));
        // Checked only after both plain tiles have appeared; earlier, the filtered tiles could be
        // missing simply because nothing had been loaded.
        QVERIFY(!window.find<QWidget>(u"NoFilteredScenesInfoTile"_s));
        QVERIFY(!window.find<QWidget>(u"NoFilteredGroupsInfoTile"_s));
        finish(session);
    }

    // The dashboard's scenes: scene groups before scenes whatever their
    // names, each kind by name; a click triggers that one scene on the
    // gateway, and once the scenes are read again it is the one drawn
    // selected.
    void sceneSectionOrdersAndTriggers()
    {
        nlohmann::ordered_json site = tools::builtInSite(u"demo"_s);
        site.update(tools::builtInSite(u"lighting"_s));
        // nlohmann reads a braced list as an object only if each of its elements is a pair that
        // starts with a string. The outer list becomes an object that way, while the tags and the
        // two sub-scene ids become arrays of strings.
        const nlohmann::ordered_json group = {{"id", "203"},
                                              {"url", "rest/devices/scenes/203"},
                                              {"name", "All day"},
                                              {"tags", {"type=scenegroup"}},
                                              {"subScenes", {"201", "202"}}};
        // The scene group is entered in the list, in the count and under its own path, so the site
        // gives the same answer whichever one is asked. The count of 3 is the two scenes 201 and
        // 202 plus this group.
        site["rest/devices/scenes"]["scenes"].push_back(group);
        site["rest/devices/scenes"]["sceneCount"] = 3;
        site["rest/devices/scenes/203"] = group;
        orbilume::test::Session session(site);
        QVERIFY(session.loggedIn());
        session.preload();
        presentation::test::ScreenWindow window(QSize(1280, 900));
        QVERIFY(window.show(new presentation::SceneSection(
            presentation::SceneSectionSources{
                .scenes = session.get<application::GetScenesCubit>(),
                .management = session.get<application::SceneManagementCubit>(),
                .groups = session.get<GetGroupsCubit>(),
                .filter = session.get<StructureFilterCubit>(),
            },
            *m_texts)));
        // The tiles in reading order: row by row, left to right.
        const auto tiles = [&window] {
            QList<QWidget *> shown;
            for (QWidget *tile : window.root->findChildren<QWidget *>()) {
                if ((tile->objectName() == u"DashboardSceneTile"_s
                     || tile->objectName() == u"DashboardSceneGroupTile"_s)
                    && tile->isVisibleTo(window.root.get())) {
                    shown.append(tile);
                }
            }
            // The pair compares y first and x only within a row: a tile at x 300, y 0 comes before
            // one at x 0, y 80. This needs tiles of one row to share the same top edge.
            std::sort(shown.begin(), shown.end(), [&window](QWidget *a, QWidget *b) {
                const QPoint pa = a->mapTo(window.root.get(), QPoint());
                const QPoint pb = b->mapTo(window.root.get(), QPoint());
                return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
            });
            return shown;
        };
        const auto names = [&tiles] {
            QStringList shown;
            for (QWidget *tile : tiles()) {
                shown.append(tile->findChild<QvLabel *>(u"DashboardSceneName"_s)->text());
            }
            return shown;
        };
        const QStringList expected{u"All day"_s, u"Evening"_s, u"Morning"_s};
        // Comparing the whole list also rules out extra or repeated tiles, not just a wrong order.
        QVERIFY(orbilume::test::runUntil([&] { return names() == expected; }));
        QCOMPARE(tiles().front()->objectName(), u"DashboardSceneGroupTile"_s);
        const auto selected = [&tiles, &names] {
            QStringList shown;
            const QStringList all = names();
            const QList<QWidget *> list = tiles();
            // names() and tiles() walk the same sorted list, so index i means the same tile in
            // both. A tile may contain either kind of selectable widget, hence the two lookups
            // with their null checks.
            for (qsizetype i = 0; i < list.size(); ++i) {
                const auto *plain = list[i]->findChild<presentation::QvTile *>();
                const auto *stacked = list[i]->findChild<presentation::QvStackedTile *>();
                if ((plain && plain->isSelected()) || (stacked && stacked->isSelected())) {
                    shown.append(all[i]);
                }
            }
            return shown;
        };
        QCOMPARE(selected(), QStringList());

        session.standIn->clearRequestLog();
        // Index 2 is "Morning" in the order established above, the scene with id 201.
        QTest::mouseClick(tiles().at(2), Qt::LeftButton);
        // The reload after the trigger waits for the holders' pauses.
        finish(session);
        QCOMPARE(selected(), QStringList{u"Morning"_s});
        QStringList triggers;
        for (const auto &request : session.standIn->requestLog()) {
            // The address and the body are searched together, so the scene id is found wherever
            // the request carries it. A trigger for anything else is kept as its full text, which
            // makes the comparison fail and shows what was sent. A second trigger would make the
            // list too long.
            const QString sent = QString::fromUtf8(request.target + request.body);
            if (sent.contains(u"scenecallers/appcaller"_s)) {
                triggers.append(sent.contains(u"sceneId=201"_s) ? u"201"_s : sent);
            }
        }
        QCOMPARE(triggers, QStringList{u"201"_s});
    }

    // The dashboard's plan selects nothing: a faulty device goes to the
    // devices tab, a light of a group opens its light control, a light in
    // no group and a position without devices open nothing.
    void floorPlanTapsOpenWhatTheyHit()
    {
        orbilume::test::Session session(floorPlanSite(), tools::GatewayVariant::premium);
        QVERIFY(session.loggedIn());
        session.preload();
        // The filter shows a premium site's first floor with geometry.
        auto filter = session.get<StructureFilterCubit>();
        QVERIFY(orbilume::test::runUntil([&] { return filter->state().canDrawFloorPlan(); }));

        // Filled by the plan's callback through a reference, and therefore declared before the
        // window that shows the plan.
        std::vector<domain::AnyPhysicalDevice> shownDevices;
        core::ServiceRegistry *registry = &session.registry;
        auto groups = session.get<GetGroupsCubit>();
        presentation::test::ScreenWindow window(QSize(1000, 700));
        auto *plan = new DashboardFloorPlan(
            DashboardFloorPlanSources{
                .renderer =
                    FloorPlanRendererSources{
                        .makeCubit =
                            [registry](FloorPlanRendererState initial) {
                                return registry
                                    ->getWithParams<FloorPlanRendererCubit, FloorPlanRendererState>(
                                        std::move(initial));
                            },
                        .structure = session.get<StructureNotifier>(),
                        .clock = &session.clock,
                    },
                .taps = session.get<DashboardFloorPlanCubit>(),
                .showDevice =
                    [&](domain::AnyPhysicalDevice device) { shownDevices.push_back(device); },
                .control = LightControlSources{.parameters = session.get<GroupParametersBloc>(),
                                               .groups = groups,
                                               .clock = &session.clock},
            },
            *m_texts);
        QVERIFY(window.show(plan));
        FloorPlanRenderer *renderer = plan->renderer();
        // The renderer has no cubit at first, and the cubit knows the position only once the
        // structure has arrived; both are covered, so this can be polled from the start.
        const auto positionShown = [renderer](const QString &id) {
            return renderer->cubit() && renderer->cubit()->state().devicePositions->find(id);
        };
        QVERIFY(orbilume::test::runUntil([&] { return positionShown(u"p-12"_s); }));
        const FloorPlanRendererState &state = renderer->cubit()->state();
        QCOMPARE(state.renderMode, FloorPlanRenderMode::lightValues);
        // p-12 holds the light with the lamp failure, p-13 one without an error. The two taps
        // below rely on this difference to take different ways.
        QVERIFY2(state.attributesOf(u"p-12"_s)->hasError, "the lamp failure's badge");
        QVERIFY(!state.attributesOf(u"p-13"_s)->hasError);
        // Clicks the position's centre: the plan's coordinates are turned into the widget's by the
        // current state and rounded to a pixel. The state is fetched on each tap because the
        // mapping from plan to widget belongs to it.
        const auto tap = [renderer](const QString &id) {
            const FloorPlanRendererState &now = renderer->cubit()->state();
            const domain::Point centre = now.devicePositions->find(id)->centre();
            QTest::mouseClick(renderer, Qt::LeftButton, {},
                              now.planToArea(QPointF(centre.x, centre.y)).toPoint());
        };
        const auto sheet = [&window] { return window.find<QWidget>(u"LightControlBottomSheet"_s); };

        tap(u"p-12"_s);
        QVERIFY(orbilume::test::runUntil([&] { return !shownDevices.empty(); }));
        // The callback receives the physical device, so the light is recognised by its logical id
        // 12 among those the device carries.
        QVERIFY(shownDevices.front()->logicalDeviceIds().contains(u"12"_s));
        QVERIFY(!sheet());

        tap(u"p-13"_s);
        QVERIFY(orbilume::test::runUntil([&] { return sheet() != nullptr; }));
        // p-13 belongs to the Hall group, and the sheet's first label names the group it controls.
        QCOMPARE(sheet()->findChild<QvLabel *>()->text(), u"Hall"_s);
        // The sheet has to be closed and gone before the next taps, since they are judged by no
        // sheet being found.
        window.host->pop();
        presentation::test::OverlayTestWindow::settle();
        QVERIFY(!sheet());

        for (const QString &nothing : {u"p-31"_s, u"p-planned"_s}) {
            tap(nothing);
            // Long enough for the tap's lookups to have answered.
            orbilume::test::runUntil([] { return false; }, 300ms);
            // The one device is still the entry from the tap on p-12, so a size of 1 means that
            // nothing was added.
            QVERIFY2(!sheet() && shownDevices.size() == 1, qPrintable(nothing));
        }
        QVERIFY(renderer->cubit()->state().selectedIds.isEmpty());
    }

    // On the inputs plan a light opens its group, and a sensor or a pushbutton opens its device. A
    // long press on a sensor, a position without devices, a light in no group and an unknown
    // position open nothing. The cases are first given to the view as events; those that open
    // something are then repeated as clicks on the drawn plan, which adds the search for the
    // symbol under the pointer.
    void inputsPlanTapsOpenWhatTheyHit()
    {
        orbilume::test::Session session(floorPlanSiteWithInputs(), tools::GatewayVariant::premium);
        QVERIFY(session.loggedIn());
        session.preload();
        auto filter = session.get<StructureFilterCubit>();
        QVERIFY(orbilume::test::runUntil([&] { return filter->state().canDrawFloorPlan(); }));
        core::ServiceRegistry *registry = &session.registry;
        auto groups = session.get<GetGroupsCubit>();
        orbilume::test::runTask(groups->getAllGroups());
        // Both callbacks write here, groups with their name and devices with their id. One list
        // thus shows what was opened, by which callback and how often.
        std::vector<QString> opened;
        presentation::test::ScreenWindow window(QSize(1280, 900));
        auto *view = new InputOverviewFloorPlan(
            InputFloorPlanSources{
                .groups = groups,
                .physicalDevices = session.get<GetPhysicalDevicesCubit>(),
                .structureFilter =
                    StructureFilterSources{.filter = filter,
                                           .makeSheetHolder = {},
                                           .texts = session.get<l10n::AppLocalizations>()},
                .floorPlan =
                    FloorPlanRendererSources{
                        .makeCubit =
                            [registry](FloorPlanRendererState initial) {
                                return registry
                                    ->getWithParams<FloorPlanRendererCubit, FloorPlanRendererState>(
                                        std::move(initial));
                            },
                        .structure = session.get<StructureNotifier>(),
                        .clock = &session.clock,
                    },
                .openGroup = [&](domain::Group group) { opened.push_back(group.name().text()); },
                .openInput =
                    [&](domain::AnyPhysicalDevice device) { opened.push_back(device->id()); },
                .createGroup = {},
                .page = std::make_shared<presentation::test::FakePageContainerSources>(),
                .errorDialogs = session.get<QvConnectionErrorDialogs>().get(),
            },
            *m_texts);
        QVERIFY(window.show(view));
        // Clears the record, passes the event on and waits until something opens. The cases that
        // open nothing use up the full 500 ms, which is what gives their empty result its meaning.
        const auto tap = [&](const QString &id, bool longPress = false) {
            opened.clear();
            FloorPlanRenderEvent event;
            event.ids = {id};
            event.isLongPress = longPress;
            view->handleFloorPlanEvent(event);
            // Long enough for the lookups to have answered.
            orbilume::test::runUntil([&] { return !opened.empty(); }, 500ms);
        };
        struct Case
        {
            QString position;
            bool longPress;
            std::vector<QString> opens;
        };
        // The site's positions refer to logical devices, such as rest/devices/controls/sensors/61,
        // but what opens is the physical device, hence the different paths expected here. The
        // three cases that open something must stay in front, because the clicks below use just
        // the first three.
        const std::vector<Case> cases{
            {u"p-13"_s, false, {u"Hall"_s}},
            {u"p-sensor"_s, false, {u"rest/mods/dali/devices/sensor-A"_s}},
            {u"p-button"_s,
             false,
             {u"rest/mods/dali/interfaces/uart__dev_ttyAPP0/devices/kt7-entrance"_s}},
            {u"p-sensor"_s, true, {}},
            {u"p-nothing"_s, false, {}},
            {u"p-31"_s, false, {}},
            {u"no-such-position"_s, false, {}},
        };
        for (const Case &entry : cases) {
            tap(entry.position, entry.longPress);
            QCOMPARE(opened, entry.opens);
        }
        // The same through the drawn plan: a click on the symbol.
        auto *renderer = view->findChild<FloorPlanRenderer *>(u"floorPlanRenderer"_s);
        // The events above did not need the plan to be drawn, but a click does. The pushbutton's
        // position is one of those added to the site, so its presence shows that the extended
        // building has arrived.
        QVERIFY(orbilume::test::runUntil([&] {
            return renderer->cubit()
                   && renderer->cubit()->state().devicePositions->find(u"p-button"_s);
        }));
        for (const Case &entry : std::span(cases).first(3)) {
            opened.clear();
            const FloorPlanRendererState &now = renderer->cubit()->state();
            const domain::Point centre = now.devicePositions->find(entry.position)->centre();
            QTest::mouseClick(renderer, Qt::LeftButton, {},
                              now.planToArea(QPointF(centre.x, centre.y)).toPoint());
            orbilume::test::runUntil([&] { return !opened.empty(); }, 500ms);
            QCOMPARE(opened, entry.opens);
        }
    }

    // Dragging the brightness sends nothing; the release sends one level.
    void lightControlSendsOneLevelOnRelease()
    {
        orbilume::test::Session session(tools::builtInSite(u"demo"_s));
        auto groups = session.get<GetGroupsCubit>();
        // Loads the group list and returns a copy of the group, which the sheet is then built
        // from.
        const domain::Group hall = hallOf(*groups);
        presentation::test::ScreenWindow window(QSize(1000, 700));
        auto *sheet = new LightControlBottomSheet(
            hall,
            LightControlSources{.parameters = session.get<GroupParametersBloc>(),
                                .groups = groups,
                                .clock = &session.clock},
            *m_texts, false);
        QVERIFY(window.show(sheet));
        session.standIn->clearRequestLog();

        QSlider *track =
            sheet->findChild<QvLightParameterSlider *>(u"lightControlBrightnessSlider"_s)->track();
        // The signals and values imitate a drag: pressed, two changes, and released further down.
        // Two different values are set so that sending on each change would be noticed.
        Q_EMIT track->sliderPressed();
        track->setValue(150);
        track->setValue(170);
        session.clock.advance(200ms);
        orbilume::test::runUntil([] { return false; }, 200ms);
        QVERIFY2(writes(*session.standIn).isEmpty(), "dragging sends nothing");

        Q_EMIT track->sliderReleased();
        // The release is handled before the settle delay is run out: a delay that starts with it
        // has to be started before the clock jumps past it.
        session.clock.advance(10ms);
        orbilume::test::flushEvents();
        session.clock.advance(GroupParametersBloc::kSettleDelay);
        QVERIFY(orbilume::test::runUntil(
            [&] { return !writesTo(writes(*session.standIn), u"levelcontrol"_s).isEmpty(); }));
        // The first write has been seen by now; the extra wait gives a second one the chance to
        // arrive before the list is compared with exactly one entry.
        orbilume::test::runUntil([] { return false; }, 200ms);
        QCOMPARE(writesTo(writes(*session.standIn), u"levelcontrol"_s),
                 QStringList{u"PUT rest/devices/lights/groups/101/levelcontrol"_s});
        finish(session);
    }

    // The collapsed section's switch turns every group of the section off
    // with one change: each group with lights has its on state written once.
    void masterSwitchSwitchesEveryGroupOnce()
    {
        orbilume::test::Session session(floorPlanSite());
        auto groups = session.get<GetGroupsCubit>();
        // Called for its effect, the result is not needed: it loads the group list before the
        // section is built and throws if the Hall group is missing.
        hallOf(*groups);
        auto parameters = session.get<GroupParametersBloc>();
        presentation::test::ScreenWindow window(QSize(1000, 700));
        auto *section = new GroupSection(
            GroupSectionSources{
                .control = LightControlSources{.parameters = parameters,
                                               .groups = groups,
                                               .clock = &session.clock},
                .brightnessType = session.get<BrightnessTypeCubit>(),
                .selection = session.get<SelectedGroupsCubit>(),
            },
            *m_texts);
        QVERIFY(window.show(section));
        QTest::mouseClick(window.find<QAbstractButton>(u"CollapsibleGroupDashboardItemToggle"_s),
                          Qt::LeftButton);
        auto *all = window.find<QvToggleSwitch>(u"QvToggleSwitchAllGroupsOnOff"_s);
        // The click below switches to the opposite, so it means "off" only if the switch is on at
        // this point.
        QVERIFY2(all && all->value(), "the hall is on");
        session.standIn->clearRequestLog();

        all->control()->click();
        orbilume::test::flushEvents();
        // Runs out the delay after which the change is sent. The events are flushed first so that
        // the click has taken effect by the time the clock moves.
        session.clock.advance(GroupParametersBloc::kSettleDelay);
        // The reception group has no lights: nothing to switch there.
        const QStringList expected{u"PUT rest/devices/lights/groups/101/onoff"_s,
                                   u"PUT rest/devices/lights/groups/102/onoff"_s};
        // Waits for two writes and then a little longer, so that a third one, for another group or
        // a repeated one, would be in the log as well.
        QVERIFY(orbilume::test::runUntil(
            [&] { return writesTo(writes(*session.standIn), u"onoff"_s).size() >= 2; }));
        orbilume::test::runUntil([] { return false; }, 200ms);
        QStringList written = writesTo(writes(*session.standIn), u"onoff"_s);
        // The order in which the groups are written does not matter; sorting puts 101 before 102
        // for the comparison.
        written.sort();
        QCOMPARE(written, expected);
        finish(session);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end, after the class is complete.
QTEST_MAIN(TstSessionView)
#include "tst_session_view.moc"
