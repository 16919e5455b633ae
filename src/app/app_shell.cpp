/*
 * Builds the program's root view and the table of page builders it navigates by. The route modules
 * all receive one RouteContext with the same registry, view and session slot. The slot is a shared
 * weak pointer: opening the session root page, and each later reopening, stores the new
 * SessionContext there, so builders reach the current session without keeping it alive. The
 * session root page gets the context together with closures for its menu bar, logout,
 * administrator check and reopening.
 */
#include "app_shell.h"

#include "app/routes/acceptance_protocol_routes.h"
#include "app/routes/admin_routes.h"
#include "app/routes/automation_routes.h"
#include "app/routes/connection_routes.h"
#include "app/routes/dashboard_routes.h"
#include "app/routes/device_routes.h"
#include "app/routes/groups_routes.h"
#include "app/routes/input_routes.h"
#include "app/routes/route_context.h"
#include "app/routes/scene_routes.h"
#include "app/routes/structure_routes.h"
#include "app/session_context.h"
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/input_management/input_assignment_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "core/clock.h"
#include "core/detach.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/inputs/toggle_scene_section.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/devices_page_guard.h"
#include "presentation/shell/more_page.h"
#include "presentation/shell/orbilume_session_root_page.h"
#include "presentation/shell/setup_view.h"
#include "presentation/shell/stack_router.h"

namespace orbilume::app {

using namespace presentation;

namespace {

// Logout and reload of the session's error dialogs go to the login holder.
SessionContext::Actions sessionActions(SetupView *view)
{
    // Both actions capture the holder itself, not the view, so the login holder lives at least as
    // long as they do. The tasks are detached: the caller does not wait for the logout or
    // reconnect to finish.
    auto login = view->holders().shared<application::OrbilumeConnectionCubit>();
    return SessionContext::Actions{
        .disconnect = [login] { core::detach(login->disconnect(), QStringLiteral("logout")); },
        .reconnect = [login] { core::detach(login->reconnect(), QStringLiteral("reconnect")); },
    };
}

/// True unless the input being configured is incomplete and the user
/// chooses to adjust it.
QCoro::Task<bool> mayLeaveInputs(QPointer<QWidget> context,
                                 std::shared_ptr<application::InputAssignmentCubit> assignment,
                                 std::shared_ptr<const l10n::AppLocalizations> texts)
{
    // A complete configuration answers at once, without a dialog or a suspension.
    if (assignment->state().configurationIsComplete()) {
        co_return true;
    }
    // The parameters are taken by value, so the coroutine frame keeps the holder and texts alive
    // while the dialog is open; the dialog receives the texts only by reference. The QPointer
    // becomes null if its widget is destroyed meanwhile.
    auto asking =
        ToggleSceneSection::showConfigurationIncompleteDialog(context, assignment, *texts);
    const bool leave = co_await asking;
    co_return leave;
}

// What the pages of the session root share on the session scope of the
// moment, made at login and again after each reload; `current` tells the
// page builders which one is open.
SessionRootSession openSession(core::ServiceRegistry &registry, SetupView *view,
                               std::shared_ptr<std::weak_ptr<SessionContext>> current,
                               std::shared_ptr<SessionContext::Startup> startup)
{
    // A reopened session gets a new context but the same `startup` object, which is how a finished
    // sequence stays finished.
    auto context =
        std::make_shared<SessionContext>(registry, view->holders(), sessionActions(view), startup);
    *current = context;
    auto login = view->holders().shared<application::OrbilumeConnectionCubit>();
    const auto texts = registry.get<l10n::AppLocalizations>();
    // The closures below hold this plain pointer, so they do not extend the context's life and
    // must not run after it is gone.
    const SessionContext *shared = context.get();
    core::ServiceRegistry *services = &registry;
    // Reopening calls this function again with the same slot and startup object. The administrator
    // check reads the login state on each call and is false when no user is logged in.
    auto sources = std::make_shared<SessionRootSources>(SessionRootSources{
        .menubar =
            MenubarSources{
                .navigation = context->navigation(),
                .session = context->sources(),
                .communication = context->communication(),
                .showOrbilumeInfo = [shared] { shared->showOrbilumeInfo(); },
                .clock = registry.get<core::Clock>().get(),
                .physicalDevices = context->holder<application::GetPhysicalDevicesCubit>(),
                .gatewayUpdate = context->holder<application::GatewayUpdateCubit>(),
                .mayLeaveInputs =
                    [shared, texts](QPointer<QWidget> context) {
                        // Here `context` is the widget passed to the lambda, hiding the session
                        // context of the same name outside. The input assignment is looked up at
                        // the time of the call.
                        return mayLeaveInputs(std::move(context), shared->inputAssignment(), texts);
                    },
            },
        .isAdministrator =
            [login] { return login->user() && login->user()->role() == domain::UserRole::admin; },
        .disconnect = [login] { core::detach(login->disconnect(), QStringLiteral("logout")); },
        .reopen = [services, view, current,
                   startup] { return openSession(*services, view, current, startup); },
    });
    // Moving the shared pointer leaves the object where it is, so `shared` in the closures still
    // points to it.
    return SessionRootSession{.shared = std::move(context), .sources = std::move(sources)};
}

// The session root with its menu bar. It runs the startup sequence once:
// a reload keeps the finished sequence.
QWidget *sessionRootPage(core::ServiceRegistry &registry, SetupView *view,
                         std::shared_ptr<std::weak_ptr<SessionContext>> current,
                         std::shared_ptr<const RouteBuilders> builders)
{
    // Each newly built root page starts with a fresh startup object; only reopening within that
    // page carries it over.
    SessionRootSession session = openSession(registry, view, std::move(current),
                                             std::make_shared<SessionContext::Startup>());
    return new OrbilumeSessionRootPage(std::move(builders), *registry.get<core::EventBus>(),
                                       std::move(session.shared), *session.sources,
                                       *registry.get<l10n::AppLocalizations>());
}

} // namespace

// The view and the closures refer to `registry` without owning it, so it must outlive them.
SetupView *createAppShell(QMainWindow *window, core::ServiceRegistry &registry)
{
    auto builders = std::make_shared<RouteBuilders>();
    auto *view = new SetupView(window, registry, builders);
    core::ServiceRegistry *services = &registry;
    // The session of the pages being built; the session root page owns it.
    auto session = std::make_shared<std::weak_ptr<SessionContext>>();
    // Copies of the outer shared pointer lead to one slot, so builders registered now see a
    // session stored later. A copied weak pointer would stay empty.
    const RouteContext routes{.registry = services, .view = view, .session = session};

    // Weak: the builders hold this builder.
    std::weak_ptr<const RouteBuilders> allBuilders = builders;
    builders->add(OrbilumeSessionRootRoute::name(),
                  [view, services, session, allBuilders](const PageRouteInfo &) -> QWidget * {
                      return sessionRootPage(*services, view, session, allBuilders.lock());
                  });
    addConnectionRoutes(*builders, routes);
    addDashboardRoutes(*builders, routes);
    addGroupsRoutes(*builders, routes);
    addAutomationRoutes(*builders, routes);
    addInputRoutes(*builders, routes);
    builders->add(MoreRoute::name(), [](const PageRouteInfo &) { return new MorePage; });
    addStructureRoutes(*builders, routes);
    builders->addGuard(DeviceInterfaceOverviewRoute::name(), devicesPageGuard(registry));
    addAdminRoutes(*builders, routes);
    addAcceptanceProtocolRoutes(*builders, routes);
    addDeviceRoutes(*builders, routes);
    addSceneRoutes(*builders, routes);
    // Starting comes last, so the page builders and the guard are in place before the first page
    // is opened.
    view->start();
    return view;
}

} // namespace orbilume::app
