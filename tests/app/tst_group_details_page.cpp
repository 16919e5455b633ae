// The group details page on its real widgets with the real holders,
// against the stand-in gateway.

#include "group_details_sources.h"
#include "logged_in_session.h"

#include "app/session_context.h"
#include "application/building_structure/structure_notifier.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "application/groups/get_group_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/clock.h"
#include "core/detach.h"
#include "core/event_bus.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/groups/draggable_details_sheet.h"
#include "presentation/groups/floor_plan_group_details_page.h"
#include "presentation/groups/group_details_page.h"
#include "presentation/groups/group_dialogs.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/shell/stack_router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;

class TestGroupDetailsPage : public QObject
{
    Q_OBJECT

    /// The lighting site with lights 11 and 12 in "Hall".
    static nlohmann::ordered_json site()
    {
        // Works on a copy of the shared site, so the edits stay in this document. Group 101 is
        // Hall, the group nearly all these tests open.
        nlohmann::ordered_json site = test::lightingSite();
        auto &hall = site["rest/devices/lights/groups/101"];
        // The count is stored beside the list, so the two are written together: two devices, count
        // 2. A change to one needs the same change to the other.
        hall["deviceCount"] = 2;
        hall["devices"] = nlohmann::ordered_json::array(
            {{{"id", "11"}, {"type", "dimmablelight"}, {"name", "Spot 1"}},
             {{"id", "12"}, {"type", "dimmablelight"}, {"name", "Spot 2"}}});
        return site;
    }

    /// The border shows the flash's first colour, and half a second later
    /// one between its first and last.
    static void halfAFlash(test::Session &session, const std::function<QColor()> &border,
                           const presentation::QvColorTween &flash)
    {
        // Needs a flash that started at the present clock time, with no advance since. A failing
        // check here returns from this helper alone, so callers ask QTest::currentTestFailed()
        // afterwards. On return 500 ms have passed, and callers advance another 500 to reach the
        // end of the second.
        QCOMPARE(border(), flash.begin);
        session.clock.advance(std::chrono::milliseconds(500));
        const QColor halfway = border();
        QVERIFY2(halfway != flash.begin && halfway != flash.end, qPrintable(halfway.name()));
    }

    /// Group lights whose state the test turns into a failed load.
    class FailingGroupLights : public application::GetGroupLightsCubit
    {
    public:
        using GetGroupLightsCubit::GetGroupLightsCubit;
        // Puts the failure straight into the holder's state without any request. The move and the
        // reload before it can therefore succeed as usual, and the test picks the moment at which
        // the failure arrives.
        void failLoad()
        {
            emit(application::GetLightsFailure{domain::DomainError::technicalError});
        }
    };

    /// A session logged in to the site and preloaded, with the screens'
    /// context.
    struct LoggedIn
    {
        // The order of these members matters: `ready` logs in on the session, and the holders and
        // the context are then built from its registry. Moving `ready` below them would build both
        // before the login.
        test::Session session{site()};
        // Preloading runs only after a successful login; the comma expression discards its result
        // and yields true. Tests check this flag, or one derived from it, before going on.
        bool ready = session.loggedIn() && (session.preload(), true);
        presentation::AppStateHolders holders{session.registry};
        app::SessionContext context{session.registry, holders, {}};
    };

    /// ... with the details page of "Hall" shown and its lights drawn.
    struct HallShown : LoggedIn
    {
        // Kept beside the page and handed to it, so a test reads the same holder that feeds the
        // page.
        std::shared_ptr<application::GetGroupLightsCubit> lights =
            session.get<application::GetGroupLightsCubit>();
        // Stays null when the login failed, which also makes `drawn` false. As a member of the
        // derived struct the page is destroyed before the context and the session it points into.
        std::unique_ptr<presentation::GroupDetailsPage> page =
            ready ? hallPage(session, context, lights) : nullptr;
        // Tile numbers start at 0, so this waits for the second light. Tile 0 would not do: the
        // loading placeholder carries that name too, and the wait could end before the lights were
        // read.
        bool drawn = page && test::runUntil([this] {
                         return page->findChild<QWidget *>(u"luminaire_num_1"_s) != nullptr;
                     });

        /// Clicks the page's widget `name` once it is there.
        void tap(const QString &name)
        {
            // Searches by name on each pass and waits for the widget to exist, not for it to be
            // enabled. The busy test relies on that, since it must click a target that may not
            // accept taps. If the widget never appears, the check ends this method but not the
            // test that called it.
            QWidget *target = nullptr;
            QVERIFY2(test::runUntil([&] {
                         target = page->findChild<QWidget *>(name);
                         return target != nullptr;
                     }),
                     qPrintable(name));
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            test::flushEvents();
        }
    };

    /// The floor-plan details' sheet holder of the session's group Hall.
    static std::shared_ptr<application::FloorPlanDetailsSheetCubit>
    hallSheet(test::Session &session)
    {
        // The repository returns a list even for a single id; first() requires that the site has
        // group 101.
        const domain::Group hall =
            test::runTask(session.get<domain::GroupRepository>()->findByIds({u"101"_s})).first();
        return session.registry
            .getWithParams<application::FloorPlanDetailsSheetCubit, domain::Group>(hall);
    }

    // Builds the page's dependencies from the session. The caller passes the sheet holder in, so
    // it can read the sheet's state and close it at the end. The result keeps pointers into
    // `session` and `context`, so both must outlive the page.
    static presentation::FloorPlanGroupDetailsSources
    sources(test::Session &session, const app::SessionContext &context,
            std::shared_ptr<application::FloorPlanDetailsSheetCubit> sheet)
    {
        // Both nested lambdas capture this pointer by value. Capturing the `session` parameter by
        // reference would work no longer than it does here, as the registry is a member of the
        // session either way.
        core::ServiceRegistry *services = &session.registry;
        return presentation::FloorPlanGroupDetailsSources{
            .sheet = std::move(sheet),
            .management = session.get<application::GroupManagementCubit>(),
            .moving = session.get<application::GroupLightsManagementCubit>(),
            .floorPlan =
                [services] {
                    // Each call assembles a new set of renderer sources. The renderer supplies the
                    // initial state itself through `makeCubit`, which passes it on to the registry
                    // as a construction parameter. The clock goes over as a bare pointer, so these
                    // sources do not keep it alive.
                    return presentation::FloorPlanRendererSources{
                        .makeCubit =
                            [services](application::FloorPlanRendererState initial) {
                                return services->getWithParams<application::FloorPlanRendererCubit,
                                                               application::FloorPlanRendererState>(
                                    std::move(initial));
                            },
                        .structure = services->get<application::StructureNotifier>(),
                        .clock = services->get<core::Clock>().get(),
                    };
                },
            .page = context.sources(),
            .errorDialogs = &context.errorDialogs(),
        };
    }

    /// The demo site with its drawn ground floor (Hall, Office, Reception),
    /// logged in, with the floor-plan details of Hall, shown by `show`.
    struct HallOnThePlan
    {
        // update() merges at the top level: entries found in both documents take the floor-plan
        // version whole, and the rest of the demo site stays as it was.
        static nlohmann::ordered_json drawnSite()
        {
            nlohmann::ordered_json drawn = tools::builtInSite(u"demo"_s);
            drawn.update(tools::builtInSite(u"demo_floor_plan"_s));
            return drawn;
        }

        test::Session session{drawnSite(), tools::GatewayVariant::premium};
        bool ready = session.loggedIn() && (session.preload(), true);
        presentation::AppStateHolders holders{session.registry};
        app::SessionContext context{session.registry, holders, {}};
        // Waits until the structure filter reports a floor that can be drawn. It stands above
        // `sheet` and `page` so that the wait is over before the page is constructed.
        bool drawable = ready && test::runUntil([this] {
                            return context.structureFilter()->state().canDrawFloorPlan();
                        });
        std::shared_ptr<application::FloorPlanDetailsSheetCubit> sheet = hallSheet(session);
        // Declared after the session, the context and the sheet it uses, so it is built after them
        // and destroyed before them.
        presentation::FloorPlanGroupDetailsPage page{sources(session, context, sheet),
                                                     *session.get<l10n::AppLocalizations>()};
        // Owned by the page, which creates the renderer during its own construction; the pointer
        // is valid for as long as the page is.
        presentation::FloorPlanRenderer *plan = page.findChild<presentation::FloorPlanRenderer *>();

        // The size is set before showing, so the first layout already has the size the test is
        // about.
        void show(QSize size)
        {
            page.resize(size);
            page.show();
        }
    };

    /// Presses on `widget`, moves `dy` down (up when negative) in two steps
    /// and lets go, at the screen positions a hand would give (the widget
    /// moves along with the sheet; the pointer does not).
    static void drag(QWidget *widget, int dy)
    {
        // The three positions are taken once, before the press, and every event adds the same
        // offset to them. Mapping again after a move would include the distance the widget itself
        // had travelled, and the drag would count that twice.
        const QPointF start = QRectF(widget->rect()).center();
        const QPointF window = widget->mapTo(widget->window(), start);
        const QPointF screen = widget->mapToGlobal(start);
        // A mouse event carries its position relative to the widget, the window and the screen;
        // shifting all three equally keeps them consistent, whichever one the receiver reads.
        const auto send = [widget, start, window, screen](QEvent::Type type, qreal down,
                                                          Qt::MouseButtons buttons) {
            const QPointF by(0, down);
            QMouseEvent event(type, start + by, window + by, screen + by, Qt::LeftButton, buttons,
                              {});
            QApplication::sendEvent(widget, &event);
        };
        send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        // Dividing by 2.0 keeps the half step of an odd distance. For `dy` = -20 the pointer goes
        // to -10, then to -20, and is released there.
        send(QEvent::MouseMove, dy / 2.0, Qt::LeftButton);
        send(QEvent::MouseMove, dy, Qt::LeftButton);
        // On release `buttons` describes what is still held, so it is empty although the left
        // button caused the event.
        send(QEvent::MouseButtonRelease, dy, Qt::NoButton);
    }

    /// The details page of "Hall" on the session's holders and `lights`, shown.
    static std::unique_ptr<presentation::GroupDetailsPage>
    hallPage(test::Session &session, const app::SessionContext &context,
             std::shared_ptr<application::GetGroupLightsCubit> lights,
             presentation::StructureFilterSources filter = {})
    {
        // `lights` comes from the caller, which lets a test pass a subclass or keep hold of the
        // state it watches. Without a `filter` argument the page gets empty filter sources; the
        // filter test passes the context's.
        auto page = std::make_unique<presentation::GroupDetailsPage>(
            test::groupDetailsSources(session, context, u"101"_s, std::move(lights),
                                      std::move(filter)),
            *session.get<l10n::AppLocalizations>());
        page->resize(1280, 900);
        page->show();
        return page;
    }

    /// The request's path: its target without the signed query.
    static QString path(const tools::LoggedRequest &request)
    {
        // section() with 0, 0 returns what stands before the first question mark, or the whole
        // target if there is none: "/x/identify?a=1" gives "/x/identify".
        return QString::fromUtf8(request.target).section(u'?', 0, 0);
    }

    /// The lights the stand-in was last told to make blink: each light's
    /// latest identify request switched it on.
    static QStringList blinking(const test::Session &session)
    {
        // Replays the log from oldest to newest, so a light's later request overrides its earlier
        // one. With 11 on, 12 on, 11 off the result is just "12". Clearing the log also clears
        // what this can know: a light switched on before that no longer counts.
        QStringList on;
        for (const auto &request : session.standIn->requestLog()) {
            const QString target = path(request);
            if (!target.endsWith(u"/identify"_s)) {
                continue;
            }
            // Negative indexes count from the end, so this takes the part before the last one:
            // ".../11/identify" gives "11".
            const QString light = target.section(u'/', -2, -2);
            // Removing the light first serves both cases: a request to stop leaves it out, and a
            // repeated request to start does not list it twice.
            on.removeAll(light);
            // Parsing is told not to throw, and an object without the "identify" member reads as
            // false, that is, as a request to stop.
            if (nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false)
                    .value("identify", false)) {
                on.append(light);
            }
        }
        // Sorted so that the order of the requests does not matter; expected lists must therefore
        // be written in sorted order too.
        on.sort();
        return on;
    }

private Q_SLOTS:
    // The selected lights blink while they are selected, and the selection
    // moves to the tapped group: a deselected light stops, moved lights stop,
    // and leaving the page stops those still selected.
    void selectedLightMovesToTheTappedGroup()
    {
        HallShown in;
        QVERIFY(in.drawn);
        test::Session &session = in.session;
        auto &lights = in.lights;
        auto &page = in.page;
        const auto blinks = [&](const QStringList &expected) {
            return test::runUntil([&] { return blinking(session) == expected; },
                                  std::chrono::seconds(5));
        };

        // Tile 0 is light 11 and tile 1 is light 12. The third tap hits tile 0 again and deselects
        // it, which leaves light 12 as the one to move.
        in.tap(u"luminaire_num_0"_s);
        QVERIFY2(blinks({u"11"_s}), qPrintable(blinking(session).join(u',')));
        in.tap(u"luminaire_num_1"_s);
        QVERIFY2(blinks({u"11"_s, u"12"_s}), qPrintable(blinking(session).join(u',')));
        in.tap(u"luminaire_num_0"_s);
        QVERIFY2(blinks({u"12"_s}), qPrintable(blinking(session).join(u',')));

        QWidget *office = nullptr;
        // Target 0 is Office, group 102. The tile must be enabled before the click, since a
        // disabled widget would swallow it.
        QVERIFY(test::runUntil([&] {
            office = page->findChild<QWidget *>(u"AssignGroupTile_0"_s);
            return office != nullptr && office->isEnabled();
        }));
        // Cleared directly before the click, so whatever the log holds from here on came after
        // this point.
        session.standIn->clearRequestLog();
        QTest::mouseClick(office, Qt::LeftButton);

        // get_if gives null while the holder is in another state, such as loading. Hall began with
        // two lights, so a loaded count of 1 shows both that the move happened and that the list
        // was read again.
        QVERIFY(test::runUntil([&] {
            const auto *loaded = std::get_if<application::GetLightsLoaded>(&lights->state());
            return loaded != nullptr && loaded->allLightsCount() == 1;
        }));
        QVERIFY(!session.standIn->requestLog().empty());
        QVERIFY(!session.get<domain::GroupRepository>()->getById(u"102"_s)->lightIds().isEmpty());
        // The log was cleared before the move: the moved light was told to stop.
        QVERIFY(test::runUntil([&] {
            const auto &log = session.standIn->requestLog();
            return std::any_of(log.begin(), log.end(), [](const auto &request) {
                return path(request).endsWith(u"/12/identify"_s);
            });
        }));
        // An empty result would also hold for a log without any identify request. The wait for a
        // request to light 12 just before is what gives this check its meaning.
        QVERIFY2(blinks({}), qPrintable(blinking(session).join(u',')));

        // After the reload the remaining light, 11, stands at tile 0. It is selected so that
        // something is still blinking when the page goes away.
        in.tap(u"luminaire_num_0"_s);
        QVERIFY2(blinks({u"11"_s}), qPrintable(blinking(session).join(u',')));
        // Destroys the page while the session lives on, so the requests to stop can still be sent
        // and logged.
        page.reset();
        QVERIFY2(blinks({}), qPrintable(blinking(session).join(u',')));
    }

    // A tap on a target group while the lights are being read moves
    // nothing. A tap that moves lights flashes the tile's border from the
    // success colour to its resting colour in one second of the clock,
    // through the reload the move causes; then the tile is a plain target again.
    void targetTileIgnoresTapsWhileBusyAndFlashesAfterAMove()
    {
        HallShown in;
        QVERIFY(in.drawn);
        test::Session &session = in.session;
        auto &lights = in.lights;
        auto &page = in.page;
        // Finds the tile anew on each call, so no pointer is held across a reload. A missing tile
        // gives an invalid colour, which does not equal a valid expected one.
        const auto border = [&] {
            QWidget *tile = page->findChild<QWidget *>(u"AssignGroupTile_0"_s);
            auto *frame = tile ? tile->findChild<presentation::QvAssignTile *>() : nullptr;
            return frame ? frame->borderColor() : QColor();
        };
        // The ids of the lights in Office. It starts out empty, so any entry proves a move.
        const auto office = [&] {
            return session.get<domain::GroupRepository>()->getById(u"102"_s)->lightIds();
        };
        const presentation::QvColorTween success =
            presentation::QvAnimationColors::assignSucceedAnimationColors(
                presentation::qvTheme().colorScheme);
        in.tap(u"luminaire_num_0"_s);
        QVERIFY(test::runUntil([&] {
            QWidget *tile = page->findChild<QWidget *>(u"AssignGroupTile_0"_s);
            return tile != nullptr && tile->isEnabled();
        }));
        // The border of an enabled target before any flash; the checks below compare with it
        // twice, after the ignored tap and after the flash has ended.
        const QColor selected = border();

        // Busy: the lights are being read again.
        core::detach(lights->loadGroupLights(u"101"_s), u"Reload"_s);
        // The detached load has to reach its loading state before detach() returns. Otherwise the
        // tap below would meet a page that is not yet busy, and the test would prove nothing.
        QVERIFY(std::holds_alternative<application::GetLightsLoading>(lights->state()));
        in.tap(u"AssignGroupTile_0"_s);
        // Waits for the load to finish and then handles pending events, so that a delayed reaction
        // to the tap would show up before the checks.
        QVERIFY(test::runUntil(
            [&] { return std::holds_alternative<application::GetLightsLoaded>(lights->state()); }));
        test::flushEvents();
        // A handled tap would have cleared the selection, and so disabled
        // the targets, and flashed this one.
        QVERIFY(page->findChild<QWidget *>(u"AssignGroupTile_0"_s)->isEnabled());
        QCOMPARE(border(), selected);
        QVERIFY(office().isEmpty());

        // The same tap as before, now with the lights loaded; the selection it moves is the one
        // that survived the ignored tap.
        in.tap(u"AssignGroupTile_0"_s);
        // Both halves are needed: Office has received the light, and Hall's list has been read
        // again. Stopping at the first would leave the reload, through which the flash must last,
        // still to come.
        QVERIFY(test::runUntil([&] {
            const auto *loaded = std::get_if<application::GetLightsLoaded>(&lights->state());
            return !office().isEmpty() && loaded != nullptr && loaded->allLightsCount() == 1;
        }));
        test::flushEvents();
        // The flash follows the session's clock, which these tests move by hand. However long the
        // waits above took, the border is still at its first colour here.
        halfAFlash(session, border, success);
        QVERIFY(!QTest::currentTestFailed());
        // Together with the helper's 500 ms this makes 1000 ms, the full length of the flash.
        session.clock.advance(std::chrono::milliseconds(500));
        QCOMPARE(border(), success.end);

        // The flash is over: a new selection shows the plain enabled border.
        in.tap(u"luminaire_num_0"_s);
        QVERIFY(test::runUntil([&] { return border() == selected; }, std::chrono::seconds(5)));
    }

    // A move whose lights then fail to load flashes the target in the
    // failure colours for one second; after that the target is forgotten,
    // so a later load flashes nothing.
    void targetTileFlashesTheFailureOfTheLightsLoad()
    {
        // Starts from the plain login, because the page has to be built on the failing holder
        // instead of the one HallShown would fetch.
        LoggedIn in;
        QVERIFY(in.ready);
        test::Session &session = in.session;
        // Constructed by hand with the session's own repositories and event bus, so it loads and
        // follows changes like the ordinary holder until failLoad() is called.
        auto lights = std::make_shared<FailingGroupLights>(
            session.get<domain::GroupRepository>(), session.get<domain::LogicalDeviceRepository>(),
            *session.get<core::EventBus>());
        auto page = hallPage(session, in.context, lights);
        QVERIFY(test::runUntil(
            [&] { return page->findChild<QWidget *>(u"luminaire_num_0"_s) != nullptr; }));
        // Unlike the tap of HallShown this one also waits for the widget to be enabled. The target
        // tile is tapped directly after the light, and the click must not come before the
        // selection has enabled it.
        const auto tap = [&](const QString &name) {
            QWidget *target = nullptr;
            QVERIFY2(test::runUntil([&] {
                         target = page->findChild<QWidget *>(name);
                         return target != nullptr && target->isEnabled();
                     }),
                     qPrintable(name));
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            test::flushEvents();
        };
        const auto border = [&] {
            QWidget *tile = page->findChild<QWidget *>(u"AssignGroupTile_0"_s);
            auto *frame = tile ? tile->findChild<presentation::QvAssignTile *>() : nullptr;
            return frame ? frame->borderColor() : QColor();
        };
        // The success colours are needed here as well, since their last colour is the resting
        // border that the tile returns to.
        const presentation::QvColorScheme &scheme = presentation::qvTheme().colorScheme;
        const presentation::QvColorTween failed =
            presentation::QvAnimationColors::assignFailedAnimationColors(scheme);
        const presentation::QvColorTween success =
            presentation::QvAnimationColors::assignSucceedAnimationColors(scheme);
        const auto office = [&] {
            return session.get<domain::GroupRepository>()->getById(u"102"_s)->lightIds();
        };
        tap(u"luminaire_num_0"_s);
        tap(u"AssignGroupTile_0"_s);
        // The move is written and the lights are read again; then a read of
        // them fails.
        QVERIFY(test::runUntil([&] {
            const auto *loaded = std::get_if<application::GetLightsLoaded>(&lights->state());
            return !office().isEmpty() && loaded != nullptr && loaded->allLightsCount() == 1;
        }));
        // Lets the page handle the successful reload before the failure replaces that state. No
        // clock time passes in between, so the failure flash starts at the present instant and is
        // measured from its first colour.
        test::flushEvents();
        lights->failLoad();
        test::flushEvents();
        halfAFlash(session, border, failed);
        QVERIFY(!QTest::currentTestFailed());
        session.clock.advance(std::chrono::milliseconds(500));
        test::flushEvents();
        QCOMPARE(border(), success.end);

        // The clock stands still during this load. If the tile were still remembered as the
        // target, it would now show the first colour of a new flash instead of the resting one.
        test::runTask(lights->loadGroupLights(u"101"_s));
        test::flushEvents();
        QCOMPARE(border(), success.end);
    }

    // The structure filter narrows the lights shown; a filter that leaves
    // none shows the filter's information tile instead of the sections.
    // Until the lights are read the page shows one dimmed placeholder under
    // the loading caption, counted 0; neither a tap on it nor select-all
    // selects anything, and no autoplay is offered.
    void loadingListShowsAnInertPlaceholder()
    {
        // Put together by hand instead of through hallPage(), because the loading function has to
        // be replaced before the page receives its sources.
        test::Session session(site());
        QVERIFY(session.loggedIn());
        presentation::AppStateHolders holders(session.registry);
        app::SessionContext context(session.registry, holders, {});
        presentation::GroupDetailsSources sources = test::groupDetailsSources(
            session, context, u"101"_s, session.get<application::GetGroupLightsCubit>());
        // A load that ends at once without touching the lights holder, so the page stays in its
        // state from before the first read for the whole test.
        sources.loadLights = []() -> QCoro::Task<> { co_return; };
        // Copied out before the sources are moved into the page; reading it from `sources`
        // afterwards would find a moved-from object.
        const auto selection = sources.selection;
        presentation::GroupDetailsPage page(std::move(sources),
                                            *session.get<l10n::AppLocalizations>());
        page.resize(1280, 900);
        page.show();
        QVERIFY(test::runUntil(
            [&] { return page.findChild<QWidget *>(u"luminaire_num_0"_s) != nullptr; }));
        QCOMPARE(page.findChildren<presentation::QvLightDeviceTile *>().size(), qsizetype(1));
        QStringList texts;
        // Hidden labels are left out, so the caption and the count must really be visible. The
        // list's contains() compares whole texts: a label "10" would not pass for "0".
        for (const auto *label : page.findChildren<presentation::QvLabel *>()) {
            if (label->isVisible()) {
                texts.append(label->text());
            }
        }
        QVERIFY2(texts.contains(u"is being loaded"_s) && texts.contains(u"0"_s),
                 qPrintable(texts.join(u", "_s)));

        QWidget *tile = page.findChild<QWidget *>(u"luminaire_num_0"_s);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QWidget *selectAll = page.findChild<QWidget *>(u"GroupDetailsSelectAllButton"_s);
        QVERIFY(selectAll != nullptr && selectAll->isVisible());
        QTest::mouseClick(selectAll, Qt::LeftButton, {}, selectAll->rect().center());
        test::flushEvents();
        // Checked after both clicks, so it covers the tap on the placeholder and select-all
        // together.
        QVERIFY(!selection->hasSelection());
        QVERIFY(!page.findChild<QWidget *>(u"GroupDetailsAutoplayButtons"_s)->isVisible());
    }

    // The play button floats in the corner of the whole body, over the
    // target groups, and takes no room of its own: the two halves are
    // equally high. A click on it starts autoplay with the first light;
    // beside it the target tiles still take their clicks.
    void autoplayFloatsInTheBodysCornerOverBothHalves()
    {
        HallShown in;
        QVERIFY(in.drawn);
        auto *play = in.page->findChild<QWidget *>(u"AutoplayButton"_s);
        QVERIFY(play != nullptr && play->isVisible());
        // The body holds the two halves and the floating controls.
        const QWidget *body =
            in.page->findChild<QWidget *>(u"GroupDetailsAutoplayButtons"_s)->parentWidget();
        // Limited to direct children, so that a scroll area nested inside one of the halves is not
        // counted as a third. They come in the order in which they became children, upper half
        // first.
        const QList<presentation::QvScrollArea *> halves =
            body->findChildren<presentation::QvScrollArea *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(halves.size(), qsizetype(2));
        const QWidget *upper = halves[0];
        const QWidget *lower = halves[1];
        // One pixel of difference is allowed because an odd height cannot be split evenly: 801
        // would give 401 and 400.
        QVERIFY(qAbs(upper->height() - lower->height()) <= 1);
        // Mapped into the body's coordinates, the same ones in which the geometry of the lower
        // half is given.
        const QRect button(play->mapTo(body, QPoint(0, 0)), play->size());
        const int margin = presentation::Insets::px(presentation::Insets::xl());
        // QRect::right() is the last column inside the rectangle, hence the extra 1. In a body
        // 1280 wide with a margin of, say, 24, the button's last column would be 1280 - 1 - 24 =
        // 1255. The bottom edge follows the same rule.
        QCOMPARE(button.right(), body->width() - 1 - margin);
        QCOMPARE(button.bottom(), body->height() - 1 - margin);
        QVERIFY(button.top() > lower->geometry().top());

        QTest::mouseClick(play, Qt::LeftButton, {}, play->rect().center());
        // The pause button appearing shows that autoplay has started; the first light then becomes
        // selected without being tapped.
        QVERIFY(test::runUntil(
            [&] { return in.page->findChild<QWidget *>(u"AutoplayPauseButton"_s) != nullptr; }));
        auto *first = in.page->findChild<presentation::QvLightDeviceTile *>(u"luminaire_num_0"_s);
        QVERIFY(test::runUntil([&] { return first->isSelected(); }));
        QWidget *office = nullptr;
        QVERIFY(test::runUntil([&] {
            office = in.page->findChild<QWidget *>(u"AssignGroupTile_0"_s);
            return office != nullptr && office->isEnabled();
        }));
        // The click succeeds only if the floating controls leave the area around the play button
        // to the tiles beneath. Otherwise Office would stay empty and the wait would fail.
        QTest::mouseClick(office, Qt::LeftButton, {}, office->rect().center());
        QVERIFY(test::runUntil([&] {
            return !in.session.get<domain::GroupRepository>()
                        ->getById(u"102"_s)
                        ->lightIds()
                        .isEmpty();
        }));
    }

    void structureFilterNarrowsTheLights()
    {
        nlohmann::ordered_json plan = site();
        // A second room, without lights, beside the Lobby that holds light 11.
        const nlohmann::ordered_json store = {
            {"id", "404"}, {"name", "Store"}, {"sortIndex", 1}, {"devicePositions", {}}};
        // The room goes into both documents that list this floor, the overview of structures and
        // the details of 401, so that the two agree about which rooms exist.
        plan["rest/devices/structures"]["projects"][0]["floors"][0]["rooms"].push_back(store);
        plan["rest/devices/structures/401"]["floors"][0]["rooms"].push_back(store);
        test::Session session(plan);
        QVERIFY(session.loggedIn());
        session.preload();
        presentation::AppStateHolders holders(session.registry);
        app::SessionContext context(session.registry, holders, {});
        auto page = hallPage(session, context, session.get<application::GetGroupLightsCubit>(),
                             context.structureFilterSources());
        // A tile that was removed and one that is merely hidden both count as not shown.
        const auto shown = [&](const QString &name) {
            const auto *widget = page->findChild<QWidget *>(name);
            return widget != nullptr && widget->isVisible();
        };
        // Compares with the text from the localisations instead of a literal, so the test follows
        // changes of wording.
        const auto noLightsTile = [&] {
            for (const auto *label : page->findChildren<presentation::QvLabel *>()) {
                if (label->isVisible()
                    && label->text()
                           == session.get<l10n::AppLocalizations>()
                                  ->structure_filter_no_lights_available_title()) {
                    return true;
                }
            }
            return false;
        };
        // Widgets given up with deleteLater() stay findable until their deferred delete is
        // handled. Sending those events explicitly makes the tiles of the previous filter
        // disappear before the next look.
        const auto settle = [] {
            test::flushEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QVERIFY(test::runUntil([&] { return shown(u"luminaire_num_1"_s); }));
        QVERIFY(page->findChild<presentation::QvFilterButton *>() != nullptr);

        auto filter = context.structureFilter();
        // Room 403 leaves one of the two lights. The remaining tile is renumbered from 0, so tile
        // 1 disappearing is the sign that the filter took effect.
        test::runTask(filter->selectStructure(u"403"_s));
        QVERIFY(test::runUntil([&] {
            settle();
            return shown(u"luminaire_num_0"_s) && !shown(u"luminaire_num_1"_s);
        }));
        QVERIFY(!noLightsTile());

        // Room 404 is the Store added above, which has no lights: no tile remains and the
        // information tile takes their place.
        test::runTask(filter->selectStructure(u"404"_s));
        QVERIFY(test::runUntil([&] {
            settle();
            return !shown(u"luminaire_num_0"_s) && noLightsTile();
        }));
        // Without a filter both lights return; tile 1 proves that the list is complete again.
        filter->resetFilter();
        QVERIFY(test::runUntil([&] {
            settle();
            return shown(u"luminaire_num_1"_s) && !noLightsTile();
        }));
    }

    void pageLeavesWhenItsGroupIsDeletedElsewhere()
    {
        LoggedIn in;
        QVERIFY(in.ready);
        test::Session &session = in.session;
        app::SessionContext &context = in.context;
        // Maps route names to functions that build the page widget. The overview is a bare
        // QWidget, because it serves here just as the page to return to.
        auto builders = std::make_shared<presentation::RouteBuilders>();
        builders->add(presentation::InputOverviewRoute::name(),
                      [](const presentation::PageRouteInfo &) { return new QWidget; });
        // Pointers for the builder to capture by value. The session and the context are declared
        // before the router, so they outlive the pages it builds.
        test::Session *shared = &session;
        app::SessionContext *pageContext = &context;
        builders->add(
            presentation::GroupDetailsRoute::name(),
            [shared, pageContext](const presentation::PageRouteInfo &route) {
                const auto group = route.args<presentation::GroupDetailsRouteArgs>()->group;
                auto lights = shared->get<application::GetGroupLightsCubit>();
                // The id and the holder are captured by value in `loadLights`, which the page may
                // call after this builder has returned.
                const QString id = group->id();
                return new presentation::GroupDetailsPage(
                    presentation::GroupDetailsSources{
                        .group = group,
                        .groups = shared->get<application::GetGroupsCubit>(),
                        .lights = lights,
                        .loadLights = [lights, id] { return lights->loadGroupLights(id); },
                        .selection = shared->get<application::SelectedLightsCubit>(),
                        .identify = shared->get<application::IdentifyDevicesCubit>(),
                        .moving = shared->get<application::GroupLightsManagementCubit>(),
                        .management = shared->get<application::GroupManagementCubit>(),
                        .page = pageContext->sources(),
                        .errorDialogs = &pageContext->errorDialogs(),
                        .clock = shared->get<core::Clock>().get(),
                    },
                    *shared->get<l10n::AppLocalizations>());
            });
        presentation::StackRouter router(u"InputsTabRouter"_s, builders);
        router.resize(1280, 900);
        router.show();
        // Pushed first so that something lies beneath the details page when it leaves.
        router.push(presentation::InputOverviewRoute());
        const domain::Group hall =
            test::runTask(session.get<domain::GroupRepository>()->findByIds({u"101"_s})).first();
        router.push(
            presentation::GroupDetailsRoute(presentation::GroupDetailsRouteArgs{.group = hall}));
        QVERIFY(test::runUntil(
            [&] { return router.findChild<QWidget *>(u"GroupDetailsGrid"_s) != nullptr; }));

        // Renamed elsewhere, the page takes the new name into its title.
        auto elsewhere = session.get<application::GroupManagementCubit>();
        test::runTask(elsewhere->renameGroup(hall, u"Atrium"_s));
        QVERIFY(test::runUntil([&] {
            auto *title = router.findChild<presentation::QvLabel *>(u"QvAppBarTitle"_s);
            return title != nullptr && title->text() == u"Atrium"_s;
        }));

        // Read again after the rename, because `hall` is a copy that still carries the old name.
        const domain::Group atrium = *session.get<domain::GroupRepository>()->getById(u"101"_s);
        test::runTask(elsewhere->deleteGroups({atrium}));

        // The test never pops the route. A stack holding just the overview therefore means that
        // the page left by itself when its group disappeared.
        QVERIFY(test::runUntil([&] {
            return router.routeNames() == QStringList{presentation::InputOverviewRoute::name()};
        }));
    }

    void floorPlanSheetSwitchesToDeviceSelection()
    {
        LoggedIn in;
        QVERIFY(in.ready);
        test::Session &session = in.session;
        app::SessionContext &context = in.context;
        auto sheet = hallSheet(session);
        presentation::FloorPlanGroupDetailsPage page(sources(session, context, sheet),
                                                     *session.get<l10n::AppLocalizations>());
        page.resize(1280, 900);
        page.show();
        // The count label is searched inside the lights cell, so the count of another cell cannot
        // be taken for it. While either is missing the text is empty, and the wait below simply
        // goes on.
        const auto lightCount = [&] {
            auto *cell = page.findChild<QWidget *>(u"PhysicalDevicesRow.lights"_s);
            auto *count =
                cell ? cell->findChild<presentation::QvLabel *>(u"PhysicalDevicesRow.count"_s)
                     : nullptr;
            return count ? count->text() : QString();
        };
        QVERIFY(test::runUntil([&] { return lightCount() == u"2"_s; }));

        // click() triggers the button directly, without a pointer position, so the test does not
        // depend on where the sheet places it.
        page.findChild<QAbstractButton *>(u"FloorPlanDetailsSheetKeys.trigger"_s)->click();
        test::flushEvents();
        QVERIFY(sheet->state().selectionActive);
        auto *apply = page.findChild<QAbstractButton *>(u"FloorPlanDetailsSheetKeys.confirm"_s);
        // Selection mode shows the confirm button at once, but with nothing picked yet there is
        // nothing to confirm, so it stays disabled.
        QVERIFY(apply->isVisible());
        QVERIFY(!apply->isEnabled());
        page.findChild<QAbstractButton *>(u"FloorPlanDetailsSheetKeys.cancel"_s)->click();
        test::flushEvents();
        QVERIFY(!sheet->state().selectionActive);
        // Runs the holder's closing to its end while the session is still there; the other tests
        // with a sheet finish in the same way.
        test::runTask(sheet->close());
    }

    void floorPlanSheetIsPulledUpByItsHandle()
    {
        LoggedIn in;
        QVERIFY(in.ready);
        test::Session &session = in.session;
        app::SessionContext &context = in.context;
        auto sheet = hallSheet(session);
        presentation::FloorPlanGroupDetailsPage page(sources(session, context, sheet),
                                                     *session.get<l10n::AppLocalizations>());
        page.resize(1280, 900);
        page.show();
        test::flushEvents();
        auto *panel = page.findChild<presentation::DraggableDetailsSheet *>();
        QVERIFY(panel != nullptr);
        const int reduced = panel->panelHeight();
        QVERIFY(reduced > 120 && reduced <= 190);
        // Integer division: 1280 / 3 is 426, so in this wide window the sheet takes a third of the
        // width, rounded down.
        QCOMPARE(panel->width(), 1280 / 3);
        // Picks the visible one among the widgets with this name. It is looked up for each
        // gesture, since the handle in use can change when the sheet switches its content.
        const auto handle = [&] {
            for (auto *grip : page.findChildren<QWidget *>(u"FloorPlanDetailsSheetHandle"_s)) {
                if (grip->isVisible()) {
                    return grip;
                }
            }
            return static_cast<QWidget *>(nullptr);
        };
        const auto shows = [&](const QString &content) {
            auto *found = page.findChild<QWidget *>(content);
            return found != nullptr && found->isVisible();
        };

        // Pulled to just below half the window: taller, but still reduced.
        drag(handle(), reduced - 440);
        test::flushEvents();
        // The sheet follows the pointer pixel by pixel. From a reduced height of 180, for example,
        // the drag is 180 - 440 = -260, which ends at 440, ten below half of the window's 900.
        QCOMPARE(panel->panelHeight(), 440);
        QVERIFY(!sheet->state().isExpanded);
        QVERIFY(shows(u"ReducedContent"_s));
        // Another 20 up leads from 440 to 460, past the half at 450, so letting go there expands
        // the sheet.
        drag(handle(), -20);
        QVERIFY(test::runUntil([&] { return shows(u"ExpandedContent"_s); }));
        QVERIFY(sheet->state().isExpanded);
        QVERIFY(page.findChild<QWidget *>(u"GroupColorEntryDot"_s) != nullptr);

        // A tap on the handle brings it back down, moving for a while.
        QTest::mouseClick(handle(), Qt::LeftButton);
        test::flushEvents();
        // The state changes at once while the panel is still moving, so the content is waited for
        // separately below.
        QVERIFY(!sheet->state().isExpanded);
        QVERIFY(panel->isAnimating());
        QVERIFY(test::runUntil([&] { return shows(u"ReducedContent"_s); }));

        // On a phone the sheet is as wide as the page's body.
        page.resize(640, 480);
        test::flushEvents();
        QCOMPARE(panel->width(), panel->parentWidget()->width());
        test::runTask(sheet->close());
    }

    // A rectangle dragged over the plan in the device selection marks what
    // it took in, and the plan keeps showing it while the sheet counts the
    // pending devices.
    void aDraggedRectangleKeepsItsPositionsMarked()
    {
        HallOnThePlan on;
        QVERIFY(on.drawable);
        on.show(QSize(1280, 900));
        auto &page = on.page;
        auto &sheet = on.sheet;
        auto *plan = on.plan;
        // The renderer's holder and its positions arrive after the page is shown. A drag before
        // that would have nothing to take in.
        QVERIFY(test::runUntil([&] {
            return plan->cubit() != nullptr
                   && !plan->cubit()->state().selectableDevicePositions().empty();
        }));
        auto *trigger = page.findChild<QWidget *>(u"FloorPlanDetailsSheetKeys.trigger"_s);
        QTest::mouseClick(trigger, Qt::LeftButton, {}, trigger->rect().center());
        // Dragged once the sheet shows the selection mode, as a person would.
        QVERIFY(test::runUntil([&] {
            auto *cancel = page.findChild<QWidget *>(u"FloorPlanDetailsSheetKeys.cancel"_s);
            return cancel != nullptr && cancel->isVisible();
        }));

        const application::FloorPlanRendererState &before = plan->cubit()->state();
        // Collects the area of all rooms in the widget's coordinates. Uniting with a null
        // rectangle yields the other one, so the first room needs no special case.
        QRectF all;
        for (const auto &[id, room] : *before.rooms) {
            // The box is relative to its room; the offset places it on the plan, and planToArea()
            // then converts plan points to positions in the view. normalized() guards against
            // corners that change sides in that conversion.
            const QRectF box = room.cornerBox().translated(room.offset.x, room.offset.y);
            all |= QRectF(before.planToArea(box.topLeft()), before.planToArea(box.bottomRight()))
                       .normalized();
        }
        // Sends the event straight to the plan with matching widget, window and screen positions.
        // The plan does not move during this gesture, so mapping each point afresh is fine here,
        // unlike in drag().
        const auto send = [plan](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, plan->mapTo(plan->window(), at), plan->mapToGlobal(at),
                              Qt::LeftButton, buttons, {});
            QApplication::sendEvent(plan, &event);
        };
        // Two pixels inside the edge on every side, so the gesture starts and ends within the
        // rooms' area and still covers nearly all of it.
        const QRectF inside = all.adjusted(2, 2, -2, -2);
        send(QEvent::MouseButtonPress, inside.topLeft(), Qt::LeftButton);
        send(QEvent::MouseMove, inside.center(), Qt::LeftButton);
        send(QEvent::MouseMove, inside.bottomRight(), Qt::LeftButton);
        // A move selects what the rectangle held before it: once more in place.
        send(QEvent::MouseMove, inside.bottomRight(), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, inside.bottomRight(), Qt::NoButton);
        auto *apply = page.findChild<QWidget *>(u"FloorPlanDetailsSheetKeys.confirm"_s);
        // The confirm button becomes enabled once devices are pending, which shows that the
        // rectangle reached the sheet.
        QVERIFY(test::runUntil([&] { return apply->isEnabled(); }));
        test::flushEvents();

        const core::OrderedSet<QString> pending = sheet->state().selectedIds;
        // Needed before the loop, which would pass without checking anything if no device were
        // pending.
        QVERIFY(!pending.isEmpty());
        for (const QString &id : pending) {
            QVERIFY2(plan->cubit()->state().selectedIds.contains(id), qPrintable(id));
        }
        test::runTask(sheet->close());
    }

    // In a small window the sheet spans the width: the plan ends above the
    // reduced sheet, gets a useful strip and shows every room whole there.
    void smallWindowFitsThePlanAboveTheSheet()
    {
        HallOnThePlan on;
        QVERIFY(on.drawable);
        on.show(QSize(640, 480));
        auto &page = on.page;
        auto &sheet = on.sheet;
        auto *plan = on.plan;
        // Waits for rooms, not for selectable devices, because this test looks at the fit of the
        // drawing alone.
        QVERIFY(test::runUntil(
            [&] { return plan->cubit() != nullptr && !plan->cubit()->state().rooms->isEmpty(); }));
        auto *panel = page.findChild<presentation::DraggableDetailsSheet *>();
        // Both rectangles are mapped into the page's coordinates; their own geometries are
        // relative to different parents and could not be compared.
        const QRect planRect(plan->mapTo(&page, QPoint(0, 0)), plan->size());
        const QRect sheetRect(panel->mapTo(&page, QPoint(0, 0)), panel->size());
        // QRect::bottom() is the last row inside, so the strict comparison lets the two touch but
        // not overlap: a plan ending at row 199 and a sheet starting at 200 pass.
        QVERIFY(planRect.bottom() < sheetRect.top());
        QVERIFY2(planRect.height() >= 120, qPrintable(QString::number(planRect.height())));
        const application::FloorPlanRendererState &state = plan->cubit()->state();
        // Fitted to the view, or to its part above the plan's button menu.
        QCOMPARE(state.parentSize.width(), qreal(plan->width()));
        QVERIFY(state.parentSize.height() <= plan->height());
        // Half a pixel of tolerance on each side, so that rounding in the fit does not push a room
        // that just fills the view outside.
        const QRectF shown = QRectF(plan->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        // Two opposite corners stand for the whole box, as long as planToArea() keeps its sides
        // parallel to those of the view.
        for (const auto &[id, room] : *state.rooms) {
            const QRectF box = room.cornerBox().translated(room.offset.x, room.offset.y);
            QVERIFY2(shown.contains(state.planToArea(box.topLeft()))
                         && shown.contains(state.planToArea(box.bottomRight())),
                     qPrintable(id));
        }
        test::runTask(sheet->close());
    }

    void renameSavesOnlyAnAllowedEditedName()
    {
        test::Session session(site());
        QVERIFY(session.loggedIn());
        session.preload();
        // The dialog is tested without any page: a plain window with an overlay host is enough.
        // The host is created with the window as its parent, so the window deletes it.
        QWidget window;
        window.resize(1280, 900);
        new presentation::QvOverlayHost(&window);
        window.show();
        auto management = session.get<application::GroupManagementCubit>();
        const domain::Group hall =
            test::runTask(session.get<domain::GroupRepository>()->findByIds({u"101"_s})).first();
        // Detached because the task lasts as long as the dialog is open; waiting for it here would
        // keep the test from ever reaching the buttons.
        core::detach(presentation::showRenameGroupDialog(
                         &window, *session.get<l10n::AppLocalizations>(), management, hall),
                     u"test"_s);
        test::flushEvents();
        auto *save = window.findChild<presentation::QvButton *>(u"SaveButton"_s);
        auto *field = window.findChild<presentation::QvTextInputField *>(u"QvDialogTextField"_s);
        QVERIFY(save && field);
        // Unedited, the current name cannot be saved.
        QCOMPARE(field->text(), u"Hall"_s);
        // The save button offers an action only while the name may be saved, so hasAction() is the
        // measure of that throughout this test.
        QVERIFY(!save->hasAction());
        // Selecting everything first makes the typed keys replace the old text instead of adding
        // to it. The 41 letters that follow are too many: the error appears and saving stays
        // blocked.
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), QString(41, u'a'));
        QCOMPARE(field->box()->errorText(),
                 session.get<l10n::AppLocalizations>()->simple_text_constant_error_name_too_long());
        QVERIFY(!save->hasAction());
        // Groups may share a name: another group's name is no error.
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), u"Office"_s);
        // The error text is an optional, and no value means that the name is accepted. It also
        // shows that the message about the long name has been cleared.
        QVERIFY(!field->box()->errorText().has_value());
        QVERIFY(save->hasAction());
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), u"Atrium"_s);
        QVERIFY(save->hasAction());
        save->click();
        // The save button vanishes together with the dialog. Waiting for that gives the rename
        // time to finish before the stored name is read.
        QVERIFY(test::runUntil([&] {
            return window.findChild<presentation::QvButton *>(u"SaveButton"_s) == nullptr;
        }));
        QCOMPARE(session.get<domain::GroupRepository>()->getById(u"101"_s)->name().text(),
                 u"Atrium"_s);
        test::runTask(management->close());
    }
};

// Supplies main(), which creates the application object and runs the slots. The class with
// Q_OBJECT lives in this source and not in a header, so its generated moc code has to be included
// below.
QTEST_MAIN(TestGroupDetailsPage)
#include "tst_group_details_page.moc"
