// The device assignment page and the sensors tab on their real widgets with
// the real holders, against the stand-in's commissioning site (a premium
// gateway whose first line has unplaced lights, a motion sensor and a
// two-input pushbutton coupler, and one floor with a plan). The stand-in's
// request log is the oracle; time is virtual.

#include "logged_in_session.h"

#include "app/routes/device_routes.h"
#include "app/routes/sensors_tab_builder.h"
#include "app/session_context.h"
#include "application/device_assignment/device_assignments_cubit.h"
#include "application/device_assignment/edit_device_position.h"
#include "application/event_management/event_management_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "domain/building_structure/building_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/device_assignment/device_assignments_page.h"
#include "presentation/device_assignment/edit_device_position_dialog.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/inputs/overview_sensors_tab.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/physical_devices_row.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_radio_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/shell/stack_router.h"
#include "presentation/support/screen_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume;
using namespace Qt::StringLiterals;

namespace {

const QString kLine = u"ethernet_0011223344aa_9001"_s;

/// The physical id of a device on the first line: its bus address path.
QString onLine(int address)
{
    return u"rest/mods/dali/interfaces/%1/devices/%2"_s.arg(kLine).arg(address);
}

/// The session, the session view's shared objects and a window for one screen.
struct Screen
{
    test::Session session{tools::builtInSite(u"commissioning"_s), tools::GatewayVariant::premium};
    std::unique_ptr<presentation::AppStateHolders> holders;
    std::unique_ptr<app::SessionContext> context;
    std::unique_ptr<presentation::test::ScreenWindow> window;

    explicit Screen(QSize size = QSize(1280, 900))
    {
        session.preload();
        holders = std::make_unique<presentation::AppStateHolders>(session.registry);
        context = std::make_unique<app::SessionContext>(session.registry, *holders,
                                                        app::SessionContext::Actions{});
        window = std::make_unique<presentation::test::ScreenWindow>(size);
    }

    ~Screen()
    {
        window.reset();
        test::flushEvents();
        // Live events keep a pause after each delivery: let it pass.
        session.clock.advance(core::Milliseconds(1000));
        test::flushEvents();
        context.reset();
        test::flushEvents();
    }

    QWidget *find(const QString &name) const
    {
        for (QWidget *widget : window->root->findChildren<QWidget *>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    /// Lets the stand-in answer until `done`; short pauses (debounce,
    /// settle delays, scan polls) pass on the virtual clock meanwhile.
    bool settle(const std::function<bool()> &done)
    {
        for (int round = 0; round < 150; ++round) {
            // Rebuilt screens replace their widgets with deleteLater, which
            // only the application's own loop would carry out; until then the
            // replaced controls stay visible beside the new ones.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (test::runUntil(done, std::chrono::milliseconds(100))) {
                return true;
            }
            const auto next = session.clock.timeToNextTimer();
            if (next && *next <= core::Milliseconds(3000)) {
                session.clock.advanceToNextTimer();
            }
        }
        return done();
    }

    bool click(const QString &name)
    {
        if (!settle([&] { return find(name) != nullptr && find(name)->isEnabled(); })) {
            qWarning() << "not on screen:" << name;
            return false;
        }
        QWidget *target = find(name);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        test::flushEvents();
        return true;
    }

    void finishSlides()
    {
        for (auto *route : window->root->findChildren<presentation::QvSideSheetRoute *>()) {
            route->finishTransition();
        }
        test::flushEvents();
    }

    /// The logged requests as "METHOD target body" that contain `part`.
    QStringList requests(const QString &part) const
    {
        QStringList lines;
        for (const auto &request : session.standIn->requestLog()) {
            const QString line = QString::fromUtf8(request.method) + u' '
                                 + QString::fromUtf8(request.target).mid(1) + u' '
                                 + QString::fromUtf8(request.body);
            if (line.contains(part)) {
                lines.append(line);
            }
        }
        return lines;
    }

    /// The devices of a position of the stand-in's building.
    QStringList placedAt(const QString &positionId) const
    {
        QStringList devices;
        const auto building = session.standIn->resource(u"rest/devices/structures/401"_s);
        for (const auto &floor : building->at("floors")) {
            for (const auto &room : floor.at("rooms")) {
                for (const auto &position :
                     room.value("devicePositions", nlohmann::ordered_json::array())) {
                    if (QString::fromStdString(position.value("id", std::string())) == positionId) {
                        for (const auto &device : position.at("devices")) {
                            devices.append(QString::fromStdString(device.get<std::string>()));
                        }
                    }
                }
            }
        }
        return devices;
    }

    /// The devices of a room's unplaced position.
    QStringList unplacedIn(const QString &roomId) const
    {
        const auto building = session.standIn->resource(u"rest/devices/structures/401"_s);
        for (const auto &floor : building->at("floors")) {
            for (const auto &room : floor.at("rooms")) {
                if (QString::fromStdString(room.at("id").get<std::string>()) != roomId) {
                    continue;
                }
                for (const auto &position :
                     room.value("devicePositions", nlohmann::ordered_json::array())) {
                    if (position.at("positionx").get<double>() == -1.0) {
                        QStringList devices;
                        for (const auto &device : position.at("devices")) {
                            devices.append(QString::fromStdString(device.get<std::string>()));
                        }
                        return devices;
                    }
                }
            }
        }
        return {};
    }

    presentation::DeviceAssignmentsPage *
    openAssignments(presentation::DeviceAssignmentsRouteArgs args)
    {
        QWidget *page = app::buildDeviceAssignmentsPage(session.registry, *context, args);
        window->show(page);
        return qobject_cast<presentation::DeviceAssignmentsPage *>(page);
    }
};

bool tileSelected(const Screen &screen, const QString &deviceId)
{
    const auto *tile =
        qobject_cast<presentation::QvDeviceTile *>(screen.find(u"DeviceTile_"_s + deviceId));
    return tile != nullptr && tile->isSelected();
}

} // namespace

class TestDeviceAssignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An installer's pass over one line: choose it, place a luminaire on the
    // plan, then let autoplay hand the next devices to two rooms.
    void aWholeAssignment()
    {
        Screen screen;
        screen.openAssignments({});
        // Opened from the structures tab, without a line: the choice first.
        QVERIFY(screen.click(u"InfoTileButton"_s));
        screen.finishSlides();
        // The site's one line is the sheet's one tile.
        QVERIFY(screen.click(u"QvDeviceInterfaceTile"_s));
        QVERIFY(screen.settle([&] { return screen.find(u"DeviceTile_"_s + onLine(1)); }));
        QVERIFY(!screen.find(u"DeviceTile_"_s + onLine(4))); // already placed

        // The plan shows the floor; one luminaire is chosen, it blinks.
        auto *renderer =
            qobject_cast<presentation::FloorPlanRenderer *>(screen.find(u"floorPlanRenderer"_s));
        QVERIFY(renderer != nullptr);
        QVERIFY(screen.click(u"DeviceTile_"_s + onLine(1)));
        QVERIFY(screen.settle([&] { return !screen.requests(u"lights/51/identify"_s).isEmpty(); }));
        QVERIFY(screen.settle([&] { return renderer->cubit() != nullptr; }));
        const auto &plan = renderer->cubit()->state();
        const domain::Point centre = plan.devicePositions->find(u"p-12"_s)->centre();
        const QPoint at = plan.planToArea(QPointF(centre.x, centre.y)).toPoint();
        screen.session.standIn->clearRequestLog();
        QTest::mouseClick(renderer, Qt::LeftButton, {}, at);
        QVERIFY(screen.settle([&] {
            return screen.placedAt(u"p-12"_s) == QStringList{u"rest/devices/lights/51"_s};
        }));
        QVERIFY(screen.settle([&] { return !screen.find(u"DeviceTile_"_s + onLine(1)); }));
        // The room is written in one batch, then the building read again.
        QCOMPARE(screen.requests(uR"("action":"PUT","url":"rest/devices/structures/401/402/403")"_s)
                     .size(),
                 1);
        QVERIFY(screen.settle([&] {
            return !screen.requests(uR"("action":"GET","url":"rest/devices/structures/401")"_s)
                        .isEmpty();
        }));

        // As a list of rooms, autoplay walks the remaining devices.
        test::runTask(screen.context->structureFilter()->isFloorPlanVisible(false));
        QVERIFY(screen.click(u"AutoplayButton"_s));
        QVERIFY(screen.settle([&] { return tileSelected(screen, onLine(2)); }));
        // A room tile's counts stay inside its border.
        QWidget *lobby = screen.find(u"QvRoomTile_403"_s);
        const auto *counts = lobby->findChild<presentation::PhysicalDevicesRow *>();
        QVERIFY(lobby->rect()
                    .adjusted(2, 2, -2, -2)
                    .contains(QRect(counts->mapTo(lobby, QPoint(0, 0)), counts->size())));
        QVERIFY(screen.click(u"QvRoomTile_403"_s));
        QVERIFY(screen.settle([&] {
            return screen.unplacedIn(u"403"_s) == QStringList{u"rest/devices/lights/52"_s};
        }));
        // The room's placed devices stay where they are.
        QCOMPARE(screen.placedAt(u"p-11"_s), QStringList{u"rest/devices/lights/54"_s});
        // The next tap counts once the write is done and the light has left the list.
        QVERIFY(screen.settle([&] {
            return !screen.find(u"DeviceTile_"_s + onLine(2)) && tileSelected(screen, onLine(3));
        }));
        QVERIFY(screen.click(u"QvRoomTile_404"_s));
        QVERIFY(screen.settle([&] {
            return screen.unplacedIn(u"404"_s) == QStringList{u"rest/devices/lights/53"_s};
        }));
        // The third device of the walk is the sensor, blinking in its turn.
        QVERIFY(screen.settle([&] { return tileSelected(screen, kLine + u"-5"_s); }));
        QVERIFY(
            screen.settle([&] { return !screen.requests(u"sensors/61/identify"_s).isEmpty(); }));
        QVERIFY(screen.find(u"AutoplayPauseButton"_s));

        // Leaving: identification stops and the live events end at the gateway.
        screen.session.standIn->clearRequestLog();
        screen.window->root->hide();
        QVERIFY(screen.settle(
            [&] { return !screen.requests(u"subscriptions?unsubscribe"_s).isEmpty(); }));
        QVERIFY(!screen.requests(uR"("identify":false)"_s).isEmpty());
    }

    void aShortWindowScrollsInOneArea_data()
    {
        QTest::addColumn<bool>("plan");
        QTest::newRow("rooms") << false;
        QTest::newRow("plan") << true;
    }

    // A short window scrolls the page in one area, with the rooms and the
    // devices at their full heights; the plan keeps its share of the body.
    void aShortWindowScrollsInOneArea()
    {
        QFETCH(bool, plan);
        const auto resetInsets = qScopeGuard([] { presentation::Insets::resetForTests(); });
        presentation::Insets::resetForTests();
        Screen screen(QSize(640, 480));
        test::runTask(screen.context->structureFilter()->isFloorPlanVisible(plan));
        screen.openAssignments({.deviceInterfaceSelected = true, .deviceInterfaceId = kLine});
        QVERIFY(screen.settle([&] { return screen.find(u"DeviceTile_"_s + onLine(3)); }));
        test::flushEvents();

        QList<QAbstractScrollArea *> shown;
        for (auto *area : screen.window->root->findChildren<QAbstractScrollArea *>()) {
            if (area->isVisible()) {
                shown.append(area);
            }
        }
        for (QAbstractScrollArea *area : shown) {
            for (QWidget *up = area->parentWidget(); up != nullptr; up = up->parentWidget()) {
                QVERIFY2(!shown.contains(up),
                         qPrintable(area->objectName() + u" inside "_s + up->objectName()));
            }
        }
        auto *body =
            screen.window->root->findChild<QAbstractScrollArea *>(u"DeviceAssignmentsBody"_s);
        QVERIFY(body && body->isVisible());
        const QWidget *content =
            body->viewport()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(content);
        const auto whole = [content](const QWidget *widget) {
            return content->rect().contains(
                QRect(widget->mapTo(content, QPoint(0, 0)), widget->size()));
        };
        for (int address : {1, 2, 3}) {
            const QWidget *tile = screen.find(u"DeviceTile_"_s + onLine(address));
            QVERIFY(tile && whole(tile));
        }
        if (plan) {
            const QWidget *renderer = screen.find(u"floorPlanRenderer"_s);
            QVERIFY(renderer);
            QVERIFY2(renderer->height() > body->viewport()->height() / 3,
                     qPrintable(QString::number(renderer->height())));
            // The plan leaves the first luminaires in view under the band.
            const QWidget *first = screen.find(u"DeviceTile_"_s + onLine(1));
            const QRect firstInView(first->mapTo(body->viewport(), QPoint(0, 0)), first->size());
            QVERIFY2(body->viewport()->rect().contains(firstInView),
                     qPrintable(u"%1 in %2 high, plan %3"_s.arg(firstInView.bottom())
                                    .arg(body->viewport()->height())
                                    .arg(renderer->height())));
        } else {
            const QWidget *rooms = screen.find(u"DeviceAssignmentsStructure"_s);
            for (const QString &room : {u"QvRoomTile_403"_s, u"QvRoomTile_404"_s}) {
                const QWidget *tile = screen.find(room);
                QVERIFY(tile);
                const QRect placed(tile->mapTo(rooms, QPoint(0, 0)), tile->size());
                QVERIFY(rooms->rect().contains(placed));
                // No empty stretch under the one row pushes the line down.
                QVERIFY2(rooms->height() - placed.bottom()
                             <= 2 * presentation::Insets::px(presentation::Insets::med()),
                         qPrintable(QString::number(rooms->height() - placed.bottom())));
            }
        }
    }

    // The application leaving the foreground with the screen still shown:
    // the chosen device stops blinking and the live events end.
    void pausingTheApplicationStopsIdentifyAndEvents()
    {
        Screen screen;
        screen.openAssignments({.deviceInterfaceSelected = true, .deviceInterfaceId = kLine});
        QVERIFY(screen.settle([&] {
            return screen.find(u"DeviceTile_"_s + onLine(1))
                   && !screen.session.standIn->eventSubscriptions().empty();
        }));
        QVERIFY(screen.click(u"DeviceTile_"_s + onLine(1)));
        QVERIFY(screen.settle([&] { return !screen.requests(u"lights/51/identify"_s).isEmpty(); }));
        screen.session.standIn->clearRequestLog();

        // The offscreen platform reports no lifecycle of its own; this is
        // what the platform tells the application when it is paused.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(screen.settle(
            [&] { return !screen.requests(u"subscriptions?unsubscribe"_s).isEmpty(); }));
        const QStringList identify = screen.requests(u"lights/51/identify"_s);
        QVERIFY(!identify.isEmpty() && identify.last().contains(uR"("identify":false)"_s));
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    }

    void holdingThePushbuttonSelectsItsCoupler()
    {
        Screen screen;
        screen.openAssignments({.deviceInterfaceSelected = true, .deviceInterfaceId = kLine});
        const QString coupler = u"DeviceTile_"_s + onLine(6);
        QVERIFY(screen.settle([&] {
            return screen.find(coupler) && screen.session.standIn->eventSubscriptions().size() >= 2;
        }));
        screen.session.standIn->pressPushbutton(u"72"_s, u"pressed"_s);
        screen.session.standIn->pressPushbutton(u"72"_s, u"longPressed"_s);
        QVERIFY(screen.settle([&] { return tileSelected(screen, onLine(6)); }));
    }

    void aRefusedWriteIsShownAndTapsGoOn()
    {
        Screen screen;
        screen.openAssignments({.deviceInterfaceSelected = true, .deviceInterfaceId = kLine});
        test::runTask(screen.context->structureFilter()->isFloorPlanVisible(false));
        QVERIFY(screen.click(u"DeviceTile_"_s + onLine(2)));
        screen.session.standIn->setStatusOverride(u"rest"_s, 500);
        QVERIFY(screen.click(u"QvRoomTile_404"_s));
        QVERIFY(screen.settle([&] { return screen.find(u"QvDialog"_s) != nullptr; }));
        screen.session.standIn->clearStatusOverrides();
        // The refusal is the session's error; the user closes its dialog.
        QVERIFY(screen.find(u"QvErrorDialogReload"_s) != nullptr);
        presentation::QvOverlayHost::popRouteOf(screen.find(u"QvDialog"_s));
        test::flushEvents();
        QVERIFY(screen.click(u"QvRoomTile_404"_s));
        QVERIFY(screen.settle([&] {
            return screen.unplacedIn(u"404"_s) == QStringList{u"rest/devices/lights/52"_s};
        }));
    }

    // A placement on the plan that the gateway refuses takes the loading
    // overlay away again, and the refusal reaches the user as the session's
    // error.
    void aRefusedPlacementHidesTheOverlay()
    {
        Screen screen;
        screen.openAssignments({.deviceInterfaceSelected = true, .deviceInterfaceId = kLine});
        auto *renderer =
            qobject_cast<presentation::FloorPlanRenderer *>(screen.find(u"floorPlanRenderer"_s));
        QVERIFY(renderer != nullptr);
        QVERIFY(screen.click(u"DeviceTile_"_s + onLine(1)));
        QVERIFY(screen.settle([&] { return renderer->cubit() != nullptr; }));
        const auto &plan = renderer->cubit()->state();
        const domain::Point centre = plan.devicePositions->find(u"p-12"_s)->centre();
        const QPoint at = plan.planToArea(QPointF(centre.x, centre.y)).toPoint();
        screen.session.standIn->setStatusOverride(u"rest"_s, 500);
        QTest::mouseClick(renderer, Qt::LeftButton, {}, at);
        QVERIFY(screen.settle([&] { return screen.find(u"QvErrorDialogReload"_s) != nullptr; }));
        screen.session.standIn->clearStatusOverrides();
        const auto *host = presentation::QvOverlayHost::of(renderer);
        QVERIFY(host != nullptr);
        QVERIFY(screen.settle([&] { return !host->isLoaderVisible(); }));
    }

    void thePageGoesWhileItWrites()
    {
        Screen screen;
        auto *page =
            screen.openAssignments({.deviceInterfaceSelected = true, .deviceInterfaceId = kLine});
        test::runTask(screen.context->structureFilter()->isFloorPlanVisible(false));
        QVERIFY(screen.click(u"DeviceTile_"_s + onLine(2)));
        QVERIFY(screen.click(u"QvRoomTile_404"_s));
        delete page;
        QVERIFY(screen.settle([&] {
            return screen.unplacedIn(u"404"_s) == QStringList{u"rest/devices/lights/52"_s};
        }));
        test::flushEvents();
    }

    // Retyping a position in its dialog: another type is written and takes
    // the devices off the position; the same type keeps them; Cancel
    // writes nothing.
    void retypingAPosition_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("devices");
        const QStringList placed{u"rest/devices/lights/54"_s};
        QTest::newRow("another type") << u"SelectionOption_1"_s << u"QvDialogConfirm"_s << true
                                      << int(domain::DeviceType::basicSensor) << QStringList();
        QTest::newRow("the same type") << u"SelectionOption_0"_s << u"QvDialogConfirm"_s << true
                                       << int(domain::DeviceType::light) << placed;
        QTest::newRow("cancelled") << u"SelectionOption_2"_s << u"QvDialogCancel"_s << false
                                   << int(domain::DeviceType::light) << placed;
    }
    void retypingAPosition()
    {
        QFETCH(QString, option);
        QFETCH(QString, button);
        QFETCH(bool, answered);
        QFETCH(int, type);
        QFETCH(QStringList, devices);
        Screen screen;
        auto *page = new QWidget;
        screen.window->show(page);
        const auto texts = screen.session.get<l10n::AppLocalizations>();
        screen.session.standIn->clearRequestLog();
        presentation::test::Started<std::optional<domain::DeviceType>> asking(
            presentation::showEditDevicePositionDialog(
                page, texts.get(), screen.session.get<application::EditDevicePosition>(), u"p-11"_s,
                domain::DeviceType::light));
        QVERIFY(screen.settle([&] { return screen.find(option) != nullptr; }));
        auto *choice = qobject_cast<presentation::QvRadioButtonBase *>(screen.find(option));
        QVERIFY(choice != nullptr);
        QTest::mouseClick(choice->labelButton(), Qt::LeftButton);
        test::flushEvents();
        QVERIFY(screen.click(button));
        QVERIFY(screen.settle([&] { return asking.done(); }));

        QCOMPARE(asking.value().has_value(), answered);
        if (answered) {
            QCOMPARE(int(*asking.value()), type);
        }
        const auto position =
            screen.session.get<domain::BuildingRepository>()->getDevicePositionById(u"p-11"_s);
        QVERIFY(position.has_value());
        QCOMPARE(int(position->info().type()), type);
        QCOMPARE(screen.placedAt(u"p-11"_s), devices);
        QStringList writes = screen.requests(u"structures/401"_s);
        writes.removeIf([](const QString &line) { return line.startsWith(u"GET "_s); });
        QCOMPARE(writes.isEmpty(), !answered);
    }

    void theSensorsTabShowsLiveMotion()
    {
        Screen screen;
        // The premium site's plan filters the pages to its floor: the sensor
        // is placed in the lobby first, so that the tab lists it.
        test::runTask(screen.session.get<domain::BuildingRepository>()->handleUpdate(
            u"403"_s, [](const domain::Building &building) {
                return building.addDevicesToRoom(u"403"_s, {u"61"_s});
            }));
        // The tab takes the inputs page's sensors slot, in the same stack; the
        // page stands on a stack where the input details are opened.
        auto *page = new QWidget;
        auto *stack = new QStackedWidget(page);
        (new QVBoxLayout(page))->addWidget(stack);
        auto *notice = new QWidget;
        notice->setObjectName(u"InputOverviewPageSensorSection"_s);
        stack->addWidget(new QWidget);
        stack->addWidget(notice);
        stack->setCurrentIndex(1);
        auto selection = screen.session.registry.get<application::SelectedInputsCubit>();
        auto events = screen.session.registry.get<application::EventManagementCubit>();
        app::addSensorsTab(
            page, screen.session.registry, *screen.context,
            app::SensorsTabShared{
                .groupSelection = screen.session.registry.get<application::SelectedGroupsCubit>(),
                .selection = selection,
                .events = events,
            });
        auto *tab = page->findChild<presentation::OverviewSensorsTab *>();
        QVERIFY(tab != nullptr);
        QCOMPARE(stack->count(), 2);
        QCOMPARE(stack->currentWidget(), tab);
        std::vector<presentation::InputDetailsRouteArgs> opened;
        auto builders = std::make_shared<presentation::RouteBuilders>();
        builders->add(u"InputOverviewRoute"_s, [page](const auto &) { return page; });
        builders->add(u"InputDetailsRoute"_s, [&opened](const presentation::PageRouteInfo &route) {
            opened.push_back(*route.args<presentation::InputDetailsRouteArgs>());
            return new QWidget;
        });
        auto *router = new presentation::StackRouter(u"InputsTabRouter"_s, builders);
        router->push(presentation::PageRouteInfo(u"InputOverviewRoute"_s));
        // Identify before any sensor is known does nothing, and nothing breaks.
        tab->switchIdentifyMode();
        QCOMPARE(tab->mode(), presentation::OverviewSensorsTab::Mode::identify);
        screen.window->show(router);
        QVERIFY(screen.settle([&] { return screen.find(u"SensorTileInactivityMark"_s); }));
        QVERIFY(
            screen.settle([&] { return !screen.session.standIn->eventSubscriptions().empty(); }));

        screen.session.standIn->reportMotion(u"61"_s, true);
        QVERIFY(screen.settle([&] { return screen.find(u"SensorTileActivityMark"_s); }));
        screen.session.standIn->reportMotion(u"61"_s, false);
        QVERIFY(screen.settle([&] { return screen.find(u"SensorTileInactivityMark"_s); }));

        // In select mode a tap opens the sensor's input details with the
        // page's live events.
        QCOMPARE(tab->mode(), presentation::OverviewSensorsTab::Mode::select);
        QVERIFY(!screen.find(u"SectionWidgetSelectionButton"_s)->isEnabled());
        QVERIFY(screen.click(u"SensorTile_0"_s));
        QCOMPARE(opened.size(), std::size_t(1));
        // The sensor's physical device on its line, holding the sensor 61.
        QCOMPARE(opened.back().physicalDevice.id(), u"ethernet_0011223344aa_9001-5"_s);
        QVERIFY(opened.back().physicalDevice->logicalDeviceIds().contains(u"61"_s));
        QCOMPARE(opened.back().key, u"InputDetailsSensorSection"_s);
        QCOMPARE(opened.back().eventManagementCubit, events);
        // Hidden: the listener leaves, and the last one ends every subscription.
        QVERIFY(screen.settle(
            [&] { return !screen.requests(u"subscriptions?unsubscribe"_s).isEmpty(); }));
        QVERIFY(router->pop());

        // In identify mode a tap makes the sensor blink and selects it, and
        // ASSIGN opens the blinking one.
        QVERIFY(screen.click(u"SectionWidgetButton"_s));
        QCOMPARE(tab->mode(), presentation::OverviewSensorsTab::Mode::identify);
        QVERIFY(screen.click(u"SensorTile_0"_s));
        QVERIFY(
            screen.settle([&] { return !screen.requests(u"sensors/61/identify"_s).isEmpty(); }));
        QCOMPARE(opened.size(), std::size_t(1));
        QVERIFY(screen.click(u"SectionWidgetSelectionButton"_s));
        QCOMPARE(opened.size(), std::size_t(2));
        // The sensor's physical device on its line, holding the sensor 61.
        QCOMPARE(opened.back().physicalDevice.id(), u"ethernet_0011223344aa_9001-5"_s);
        QVERIFY(opened.back().physicalDevice->logicalDeviceIds().contains(u"61"_s));
        QCOMPARE(opened.back().key, u"InputDetailsSensorSection"_s);
        QCOMPARE(opened.back().eventManagementCubit, events);

        delete router;
        test::runTask(selection->close());
        test::runTask(events->close());
    }
};

QTEST_MAIN(TestDeviceAssignment)
#include "tst_device_assignment.moc"
