/*
 * Builds the dashboard page of a session. On the first visit a startup sequence runs in its place;
 * when that ends it marks the session and builds the dashboard, and later visits skip the
 * sequence. The dashboard gets its section holders at construction, and its portal section and
 * menu actions afterwards, because these need a pointer to the finished widget. Many callbacks
 * hold plain pointers to the registry, the view, the session and the route builders, so all four
 * must outlive the widgets built here. Work that takes time is started detached and reports
 * through the shared holders.
 */
#include "dashboard_routes.h"

#include "app/routes/admin_routes.h"
#include "app/routes/device_count_reader.h"
#include "app/routes/floor_plan_sources.h"
#include "app/routes/route_context.h"
#include "app/session_context.h"
#include "application/backup/backup_export_cubit.h"
#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "application/dashboard/dashboard_floor_plan_cubit.h"
#include "application/device_management/get_device_count_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/firmware/firmware_download_cubit.h"
#include "application/firmware/firmware_update_check_cubit.h"
#include "application/firmware/firmware_update_cubit.h"
#include "application/gateway/get_orbilume_cubit.h"
#include "application/groups/brightness_type_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/monitoring_cloud/monitoring_cloud_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/permissions/permission_rationale_cubit.h"
#include "application/platform_interfaces/platform_info.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/session/startup/configuration_migration_cubit.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "application/session/startup/startup_process_cubit.h"
#include "application/site_location/location_dialog_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/clock.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/automation/location_dialog.h"
#include "presentation/connection/qv_one_context_menu_section.h"
#include "presentation/dashboard/brightness_type_dialog.h"
#include "presentation/dashboard/dashboard_floor_plan.h"
#include "presentation/dashboard/dashboard_page.h"
#include "presentation/dashboard/group_section.h"
#include "presentation/dashboard/scene_section.h"
#include "presentation/firmware/firmware_download_dialog.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/permission_listener.h"
#include "presentation/shell/process_container.h"
#include "presentation/shell/setup_view.h"
#include "presentation/startup/startup_process.h"
#include "presentation/utils/url_launcher.h"

#include <QPointer>

namespace orbilume::app {

using namespace presentation;

namespace {

/// The cloud portal's section of the administrator's dashboard menu, with
/// its monitoring-cloud entry; its outcomes show on the dashboard `page`.
std::function<QWidget *(std::function<void()>)>
dashboardPortalSection(SetupView *view, QPointer<QWidget> page,
                       std::shared_ptr<l10n::AppLocalizations> texts)
{
    // The holders are looked up once, when the dashboard is built. The returned function makes a
    // new section for each menu that opens and receives that menu's own close callback.
    AppStateHolders &holders = view->holders();
    auto portal = holders.shared<application::QvOneConnectionCubit>();
    auto monitoring = holders.shared<application::MonitoringCloudCubit>();
    auto downloads = holders.shared<application::FirmwareDownloadCubit>();
    return [portal, monitoring, downloads, page, texts](std::function<void()> close) -> QWidget * {
        return new QvOneContextMenuSection(
            portal,
            {
                .openUrl = [](const QUrl &url) { UrlLauncher::launchUrl(url); },
                .downloadFirmware =
                    [close, page, texts, downloads] {
                        // The menu closes before the dialog opens, and the dialog is given the
                        // dashboard page as its context, since the menu it was started from is no
                        // longer there to carry it.
                        close();
                        core::detach(showFirmwareDownloadDialog(page, *texts, downloads),
                                     QStringLiteral("firmware download dialog"));
                    },
                .monitoring = monitoring,
                .page = page,
                .closeMenu = close,
            },
            *texts);
    };
}

/// The site-location dialog of the dashboard menu; what it stored shows
/// on the automation pages.
QCoro::Task<> openLocationDialog(QPointer<QWidget> context,
                                 std::shared_ptr<l10n::AppLocalizations> texts,
                                 std::shared_ptr<application::LocationDialogCubit> holder)
{
    // Both pointers are moved on because they are not needed again here. This coroutine stays
    // suspended until the dialog is done, and the outcome is not read.
    auto showing = showLocationDialog(std::move(context), *texts, std::move(holder));
    co_await showing;
}

/// The state holders of the dashboard's sections, one set per dashboard.
struct SectionSources
{
    // Its light control part is also handed to the floor plan, so a group is controlled through
    // the same holders in either presentation.
    GroupSectionSources groupSection;
    SceneSectionSources sceneSection;
};

SectionSources sectionSources(core::ServiceRegistry &registry, const SessionContext &session)
{
    // The group list and the filter are fetched once and put into both sections, so that groups
    // and scenes follow the same list and the same filter setting.
    auto groups = session.holder<application::GetGroupsCubit>();
    auto filter = session.structureFilter();
    // The clock goes in as a plain pointer, so the struct does not keep it alive; the registry has
    // to. The group selection is the one holder here that comes from the registry instead of the
    // session.
    return SectionSources{
        .groupSection =
            GroupSectionSources{
                .control =
                    LightControlSources{
                        .parameters = session.holder<application::GroupParametersBloc>(),
                        .groups = groups,
                        .clock = registry.get<core::Clock>().get(),
                    },
                .brightnessType = session.holder<application::BrightnessTypeCubit>(),
                .selection = registry.get<application::SelectedGroupsCubit>(),
                .filter = filter,
            },
        .sceneSection =
            SceneSectionSources{
                .scenes = session.holder<application::GetScenesCubit>(),
                .management = session.holder<application::SceneManagementCubit>(),
                .groups = groups,
                .filter = filter,
            },
    };
}

/// The floor plan of the dashboard's floor-plan presentation: a faulty
/// device opens on the devices tab, a grouped light its group's control.
QWidget *dashboardFloorPlan(core::ServiceRegistry &registry, const SessionContext &session,
                            const LightControlSources &control)
{
    // The light control is copied into the sources. The copy still points to the session's
    // holders, so a change made on the plan reaches the group section too.
    return new DashboardFloorPlan(
        DashboardFloorPlanSources{
            .renderer = floorPlanRendererSources(registry),
            .taps = registry.get<application::DashboardFloorPlanCubit>(),
            .showDevice =
                [navigation = session.navigation()](domain::AnyPhysicalDevice device) {
                    // The tapped device travels as a QVariant, so the devices page has to unpack
                    // exactly a domain::AnyPhysicalDevice to find it.
                    navigation->navigateToPage(application::MenubarPageId::devices,
                                               QVariant::fromValue(device));
                },
            .control = control,
        },
        *registry.get<l10n::AppLocalizations>());
}

// The dashboard with its sections and menu.
QWidget *dashboardContent(core::ServiceRegistry &registry, SetupView *view,
                          const SessionContext &session, const RouteBuilders &builders,
                          const RouteContext &routes)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto login = view->holders().shared<application::OrbilumeConnectionCubit>();
    // Kept as a pointer for the menu, which looks up routes long after this call; the builders
    // object must therefore stay at its address.
    const RouteBuilders *pages = &builders;
    // Shared ownership, because the section factories, the floor plan and the brightness dialog
    // each run at their own time and need the same set. It lives until the last of these callbacks
    // is gone.
    auto sections = std::make_shared<SectionSources>(sectionSources(registry, session));
    const SessionContext *shared = &session;
    // The menu stays empty here and is set further down. The user is passed as a function, so the
    // page reads whoever is logged in at that moment instead of a copy from build time; the
    // gateway, by contrast, is handed over as it is now.
    auto *dashboard = new DashboardPage(
        DashboardSources{
            .session = session.sources(),
            .errorDialogs = &session.errorDialogs(),
            .gateway = *registry.get<domain::Orbilume>(),
            .orbilume = session.holder<application::GetOrbilumeCubit>(),
            .user = [login] { return login->user(); },
            .deviceCounts = std::make_shared<DeviceCountReader>(
                session.holder<application::GetDeviceCountCubit>()),
            .groupSection = [sections,
                             texts] { return new GroupSection(sections->groupSection, *texts); },
            .sceneSection = [sections,
                             texts] { return new SceneSection(sections->sceneSection, *texts); },
            .platformInfo = registry.get<application::PlatformInfo>(),
            .menu = {},
            .structureFilter = session.structureFilterSources(),
            .floorPlan =
                [services = &registry, shared, sections] {
                    // Runs only when the page asks for its floor plan, so the renderer sources are
                    // not assembled before that.
                    return dashboardFloorPlan(*services, *shared, sections->groupSection.control);
                },
        },
        *texts);
    // The callbacks below outlive this function and may be called when the dashboard is already
    // deleted, for instance during a logout. They hold this QPointer, which is null by then.
    QPointer<QWidget> shown(dashboard);
    // The administrator's menu shows the gateway's monitoring-cloud state:
    // read after the login and again after each reload, which builds the
    // dashboard anew.
    auto monitoring = view->holders().shared<application::MonitoringCloudCubit>();
    // Without a logged-in user, or with a role other than admin, no request is sent.
    const auto checkMonitoring = [login, monitoring] {
        const std::optional<domain::User> user = login->user();
        if (user && user->role() == domain::UserRole::admin) {
            core::detach(monitoring->checkCurrentMonitoringState(),
                         QStringLiteral("monitoring-cloud check"));
        }
    };
    // The answer is not awaited: it arrives in the MonitoringCloudCubit, the same holder the
    // portal section below takes from the view.
    checkMonitoring();
    dashboard->setPortalSection(dashboardPortalSection(view, shown, texts));
    // hasPage searches the builders when it is called, so routes registered after the dashboard's
    // are found too and a missing one gives false. canRenameHostname is a plain value instead: it
    // is worked out once per dashboard and is false for a gateway with the premium feature.
    dashboard->setMenuActions(DashboardMenuActions{
        .reconnect = [login] { core::detach(login->reconnect(), QStringLiteral("reconnect")); },
        .disconnect = [login] { core::detach(login->disconnect(), QStringLiteral("logout")); },
        .hasPage = [pages](const QString &route) { return pages->builder(route) != nullptr; },
        .open =
            [shown](const QString &route) {
                // Only the route's name is pushed, with no arguments, so this way suits pages that
                // can open without any.
                if (StackRouter *router = shown ? StackRouter::of(shown) : nullptr) {
                    router->push(PageRouteInfo(route));
                }
            },
        .renameHostname =
            [routes, shown] {
                // The dialog function takes a plain widget pointer, so the check has to happen
                // here, before the QPointer is converted.
                if (shown) {
                    openHostNameDialog(routes, shown);
                }
            },
        .canRenameHostname = !registry.get<domain::Orbilume>()->features().contains(
            domain::OrbilumeFeature::premium),
        .location =
            [shown, texts, services = &registry] {
                // A new request to the registry for each opening, so the dialog's holder is not
                // tied to the dashboard's lifetime.
                core::detach(openLocationDialog(shown, texts,
                                                services->get<application::LocationDialogCubit>()),
                             QStringLiteral("site location dialog"));
            },
        .reset =
            [routes, shown] {
                if (shown) {
                    openResetDialog(routes, shown);
                }
            },
        .brightnessDisplay =
            [shown, texts, sections] {
                // The dialog gets the brightness type holder the group section uses, so a choice
                // made here shows there without a reload.
                core::detach(
                    showBrightnessTypeDialog(shown, *texts, sections->groupSection.brightnessType),
                    QStringLiteral("brightness display dialog"));
            },
    });
    return dashboard;
}

/// Keeps the session's holder until its devices are read.
QCoro::Task<> loadPhysicalDevices(std::shared_ptr<application::GetPhysicalDevicesCubit> devices)
{
    auto loading = devices->getDevices();
    co_await loading;
}

// After every login the startup sequence runs first; the dashboard shows
// when it has finished.
QWidget *startupThenDashboard(core::ServiceRegistry &registry, SetupView *view,
                              const SessionContext &session, const RouteBuilders &builders,
                              const RouteContext &routes)
{
    // The sequence gets nearly everything as functions, so a cubit for a step such as the firmware
    // update is fetched only when that step asks for it.
    const RouteBuilders *pages = &builders;
    auto login = view->holders().shared<application::OrbilumeConnectionCubit>();
    core::ServiceRegistry *services = &registry;
    return new ProcessContainer<application::StartupProcessCubit>(
        registry,
        [services, view, login, &session, pages, routes](application::StartupProcessCubit &holder) {
            // The container owns the holder and outlives the view it builds.
            application::StartupProcessCubit *process = &holder;
            StartupEnvironment environment{
                .texts = services->get<l10n::AppLocalizations>().get(),
                .clock = services->get<core::Clock>().get(),
                .loggedInUser = [login] { return login->user(); },
                .disconnect =
                    [login] { core::detach(login->disconnect(), QStringLiteral("logout")); },
                .startupProcess =
                    [process] {
                        // The deleter does nothing on purpose. The container already owns the
                        // holder, and an ordinary shared pointer would delete it a second time.
                        // The result is therefore only a view of it and must not be kept beyond
                        // the container.
                        return std::shared_ptr<application::StartupProcessCubit>(
                            process, [](application::StartupProcessCubit *) {});
                    },
                .configurationMigration =
                    [services] {
                        return services->get<application::ConfigurationMigrationCubit>();
                    },
                .firmwareUpdateCheck =
                    [services] { return services->get<application::FirmwareUpdateCheckCubit>(); },
                .firmwareUpdate =
                    [services] { return services->get<application::FirmwareUpdateCubit>(); },
                .dataPreloading =
                    [services] { return services->get<application::DataPreloadingCubit>(); },
                .passwordCheck =
                    [services] {
                        return services->get<application::PasswordRequiresUpdateCubit>();
                    },
                .userManagement =
                    [services] { return services->get<application::UserManagementCubit>(); },
                .backupExport =
                    [services] { return services->get<application::BackupExportCubit>(); },
                .loadPhysicalDevices =
                    [shared = &session] {
                        // The same guard as in the sensor selection: only a holder still in its
                        // initial state starts a read, so devices that were read or requested
                        // before are not requested again.
                        auto devices = shared->holder<application::GetPhysicalDevicesCubit>();
                        if (devices->state().kind
                            == application::GetPhysicalDevicesState::Kind::initial) {
                            core::detach(loadPhysicalDevices(devices),
                                         QStringLiteral("Loading the physical devices"));
                        }
                    },
            };
            const SessionContext *shared = &session;
            // The second argument runs when the sequence has finished and returns the widget to
            // show from then on.
            return new StartupProcess(
                std::move(environment), [services, view, shared, pages, routes] {
                    // Marked before the dashboard is built, so a later visit to the route takes
                    // the direct way. If the user disconnects during the sequence this line is not
                    // reached, and the session does not count as started.
                    shared->markStartupFinished();
                    return dashboardContent(*services, view, *shared, *pages, routes);
                });
        });
}

// The sequence is final for the session: a reload builds the dashboard
// again without it.
QWidget *dashboardPage(core::ServiceRegistry &registry, SetupView *view,
                       const SessionContext &session, const RouteBuilders &builders,
                       const RouteContext &routes)
{
    // The flag belongs to the session, not to the page: a new session begins with the sequence
    // again, while a rebuilt page in the same session goes straight to the dashboard.
    QWidget *container = session.startupFinished()
                             ? dashboardContent(registry, view, session, builders, routes)
                             : startupThenDashboard(registry, view, session, builders, routes);
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto *page = PermissionListener::create(
        application::Rationales::storage,
        texts->simple_text_constant_permission_rationale_local_storage_title(),
        texts->simple_text_constant_permission_rationale_local_storage_text(), container,
        view->holders().get<application::PermissionRationaleCubit>(), *texts);
    // The name is set on the outer widget, so the page is found under it during the startup
    // sequence as well as afterwards.
    page->setObjectName(QStringLiteral("DashboardRoutePage"));
    return page;
}

} // namespace

void addDashboardRoutes(RouteBuilders &builders, const RouteContext &context)
{
    // The lambda is stored in the same builders object it points to. Moving that object after
    // registration would leave the pointer behind.
    const RouteBuilders *pages = &builders;
    // The context is copied into the lambda, and the session is asked for at each opening, so
    // every login gets the holders of its own session.
    builders.add(DashboardRoute::name(), [context, pages](const PageRouteInfo &) {
        return dashboardPage(*context.registry, context.view, context.currentSession(), *pages,
                             context);
    });
}

} // namespace orbilume::app
