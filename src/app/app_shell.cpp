#include "app_shell.h"

#include "app/routes/device_routes.h"
#include "app/routes/route_context.h"
#include "app/session_context.h"
#include "application/connectivity/wifi_connection_cubit.h"
#include "application/credentials/connection_preferences.h"
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/discovery/orbilume_discovery_cubit.h"
#include "application/permissions/permission_rationale_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/session/startup/configuration_migration_cubit.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "application/session/startup/startup_process_cubit.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/detach.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/gateway_certificate_check.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/connection_page.h"
#include "presentation/connection/login_holder_sources.h"
#include "presentation/kit/app_icons.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/startup/startup_process.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/devices_page_guard.h"
#include "presentation/shell/more_page.h"
#include "presentation/shell/orbilume_session_root_page.h"
#include "presentation/shell/permission_listener.h"
#include "presentation/shell/process_container.h"
#include "presentation/shell/setup_view.h"
#include "presentation/shell/splash_page.h"

#include <QVBoxLayout>

namespace orbilume::app {

using namespace presentation;

namespace {

// The dashboard's content comes with the dashboard screens; until then the
// route shows the page scaffold with the connected gateway as its empty state.
QWidget *dashboardContent(core::ServiceRegistry &registry, const SessionContext &session)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    const auto gateway = registry.get<domain::Orbilume>();
    auto *empty = new QvInfoTile(QvInfoTileOptions{
        .title = texts->simple_text_constant_connected(),
        .text = texts->simple_text_constant_gateway() + QStringLiteral(": ")
                + gateway->address().toUrlString(),
        .icon = AppIcons::overview,
    });
    empty->setObjectName(QStringLiteral("DashboardEmptyState"));
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(empty);
    layout->addStretch();
    auto *page = new QvPageContainer(
        QvPageContainerOptions{
            .appBar =
                new QvAppBar(QvAppBarOptions{.title = texts->simple_text_constant_overview()}),
            .body = body,
        },
        session.sources(), session.errorDialogs(), *texts);
    page->setObjectName(QStringLiteral("DashboardPage"));
    return page;
}

QWidget *connectionPage(core::ServiceRegistry &registry, SetupView *view)
{
    AppStateHolders &holders = view->holders();
    auto sources = std::make_shared<LoginHolderSources>(LoginHolderSources::Holders{
        holders.shared<application::OrbilumeConnectionCubit>(),
        registry.get<application::ConnectionPreferences>(),
        registry.get<application::StoredAutocompletePreferences>(),
        holders.shared<application::WifiConnectionCubit>(),
        holders.shared<application::OrbilumeDiscoveryCubit>(),
        registry.get<domain::GatewayCertificateCheck>(),
    });
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto *page = new ConnectionPage(sources, *texts);
    // A reconnect of the running session is authorized again: the session
    // already shows, so only a login from the connection page opens it.
    QObject::connect(page, &ConnectionPage::sessionRequested, view, [view] {
        const PageRouteInfo *top = view->router().topRoute();
        if (top && top->routeName() == ConnectionRoute::name()) {
            view->router().push(OrbilumeSessionRootRoute());
        }
    });
    return PermissionListener::create(
        application::Rationales::wifiName,
        texts->permission_location_rationale_location_services_title(),
        texts->permission_location_rationale_location_services_text(), page,
        holders.get<application::PermissionRationaleCubit>(), *texts);
}

// After every login the startup sequence runs first; the dashboard shows
// when it has finished.
QWidget *dashboardPage(core::ServiceRegistry &registry, SetupView *view,
                       const SessionContext &session)
{
    auto login = view->holders().shared<application::OrbilumeConnectionCubit>();
    core::ServiceRegistry *services = &registry;
    auto *container = new ProcessContainer<application::StartupProcessCubit>(
        registry, [services, login, &session](application::StartupProcessCubit &holder) {
            // The container owns the holder and outlives the view it builds.
            application::StartupProcessCubit *process = &holder;
            StartupEnvironment environment{
                .texts = services->get<l10n::AppLocalizations>().get(),
                .loggedInUser = [login] { return login->user(); },
                .disconnect =
                    [login] { core::detach(login->disconnect(), QStringLiteral("logout")); },
                .stepFailed = {},
                .startupProcess =
                    [process] {
                        return std::shared_ptr<application::StartupProcessCubit>(
                            process, [](application::StartupProcessCubit *) {});
                    },
                .configurationMigration =
                    [services] {
                        return services->get<application::ConfigurationMigrationCubit>();
                    },
                .dataPreloading =
                    [services] { return services->get<application::DataPreloadingCubit>(); },
                .passwordCheck =
                    [services] {
                        return services->get<application::PasswordRequiresUpdateCubit>();
                    },
                .userManagement =
                    [services] { return services->get<application::UserManagementCubit>(); },
            };
            return new StartupProcess(std::move(environment), dashboardContent(*services, session));
        });
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto *page = PermissionListener::create(
        application::Rationales::storage,
        texts->simple_text_constant_permission_rationale_local_storage_title(),
        texts->simple_text_constant_permission_rationale_local_storage_text(), container,
        view->holders().get<application::PermissionRationaleCubit>(), *texts);
    page->setObjectName(QStringLiteral("DashboardRoutePage"));
    return page;
}

// Logout and reload of the session's error dialogs go to the login holder.
SessionContext::Actions sessionActions(SetupView *view)
{
    auto login = view->holders().shared<application::OrbilumeConnectionCubit>();
    return SessionContext::Actions{
        .disconnect = [login] { core::detach(login->disconnect(), QStringLiteral("logout")); },
        .reconnect = [login] { core::detach(login->reconnect(), QStringLiteral("reconnect")); },
    };
}

} // namespace

SetupView *createAppShell(QMainWindow *window, core::ServiceRegistry &registry)
{
    auto builders = std::make_shared<RouteBuilders>();
    auto *view = new SetupView(window, registry, builders);
    core::ServiceRegistry *services = &registry;
    // The session of the pages being built; the session root page owns it.
    auto session = std::make_shared<std::weak_ptr<SessionContext>>();
    const RouteContext routes{.registry = services, .view = view, .session = session};

    builders->add(SplashRoute::name(), [view, services](const PageRouteInfo &) {
        return new SplashPage(view->holders().get<application::WifiConnectionCubit>(),
                              *services->get<core::Clock>());
    });
    // Weak: the builders hold this builder.
    std::weak_ptr<const RouteBuilders> allBuilders = builders;
    builders->add(OrbilumeSessionRootRoute::name(),
                  [view, services, session, allBuilders](const PageRouteInfo &) -> QWidget * {
                      auto context = std::make_shared<SessionContext>(*services, view->holders(),
                                                                      sessionActions(view));
                      *session = context;
                      return new OrbilumeSessionRootPage(allBuilders.lock(),
                                                         *services->get<core::EventBus>(), context);
                  });
    builders->add(ConnectionRoute::name(), [view, services](const PageRouteInfo &) {
        return connectionPage(*services, view);
    });
    builders->add(DashboardRoute::name(), [view, services, routes](const PageRouteInfo &) {
        return dashboardPage(*services, view, routes.currentSession());
    });
    builders->add(MoreRoute::name(), [](const PageRouteInfo &) { return new MorePage; });
    builders->addGuard(DeviceInterfaceOverviewRoute::name(), devicesPageGuard(registry));
    addDeviceRoutes(*builders, routes);
    view->start();
    return view;
}

} // namespace orbilume::app
