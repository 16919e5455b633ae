/*
 * Builds the pages that work without a session and registers them by route name. The connection
 * page is the centre: it wraps the login holders in one shared sources object, starts the
 * background jobs that belong to program start and pushes the session root when a login asks for
 * it. Its menu leads on to the import preview and the imprint, and the imprint to the licence
 * texts. Holders from the view are shared with the dashboard, for example the firmware download,
 * while the others come from the registry where they are needed.
 */
#include "connection_routes.h"

#include "app/routes/floor_plan_sources.h"
#include "app/routes/route_context.h"
#include "application/building_structure/building_structure_file_import_cubit.h"
#include "application/changelog/changelog_cubit.h"
#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "application/connectivity/wifi_connection_cubit.h"
#include "application/credentials/connection_preferences.h"
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/discovery/orbilume_discovery_cubit.h"
#include "application/firmware/firmware_copy_cubit.h"
#include "application/firmware/firmware_download_cubit.h"
#include "application/firmware/firmware_licenses_cubit.h"
#include "application/import_preview/import_preview_cubit.h"
#include "application/permissions/permission_rationale_cubit.h"
#include "application/platform_interfaces/platform_info.h"
#include "application/quickguide/quickguide.h"
#include "application/session/orbilume_connection_cubit.h"
#include "core/clock.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/orbilume_system/gateway_certificate_check.h"
#include "infrastructure/cloud_portal/cloud_settings.h"
#include "infrastructure/files/asset_bundle.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/connection_page.h"
#include "presentation/connection/connection_page_menu.h"
#include "presentation/connection/imprint_page.h"
#include "presentation/connection/insert_credentials_dialog.h"
#include "presentation/connection/licences_page.h"
#include "presentation/connection/login_holder_sources.h"
#include "presentation/firmware/firmware_download_dialog.h"
#include "presentation/import_preview/import_preview_page.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/structure/building_structure_status_dialog.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/permission_listener.h"
#include "presentation/shell/setup_view.h"
#include "presentation/shell/splash_page.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/url_launcher.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::app {

using namespace presentation;

namespace {

// The licence texts the program carries, the overview first.
std::vector<LicenceText> licenceTexts(const infrastructure::AssetBundle &assets)
{
    std::vector<LicenceText> licences;
    const QString folder = QStringLiteral("assets/licenses/");
    // The folder ends in a slash, so it can't overlap the suffix: a path that passes both tests
    // has at least the four characters of ".txt" left, which chopped(4) needs. For
    // "assets/licenses/README.txt", mid(16) gives "README.txt" and chopped(4) gives "README". A
    // file in a subfolder keeps the folder in its name.
    for (const QString &path : assets.paths()) {
        if (path.startsWith(folder) && path.endsWith(QStringLiteral(".txt"))) {
            licences.push_back(LicenceText{path.mid(folder.size()).chopped(4),
                                           QString::fromUtf8(assets.load(path))});
        }
    }
    // A stable partition moves README to the front and leaves the rest in the bundle's order: A,
    // README, B becomes README, A, B. Without a README the order does not change.
    std::stable_partition(licences.begin(), licences.end(), [](const LicenceText &licence) {
        return licence.name == QStringLiteral("README");
    });
    return licences;
}

/// Whether this version's changelog is still to be shown. Only a mobile
/// platform shows it; the desktop never does, so nothing is recorded.
QCoro::Task<> askForChangelog(std::shared_ptr<application::ChangelogCubit> changelog)
{
    // The coroutine holds the cubit through its by-value parameter while it is suspended. The
    // answer is dropped.
    auto asking = changelog->shouldShowChangelog();
    co_await asking;
}

/// A program without delivered firmware is an ordinary build, not a fault:
/// the copy's failure is noted, not raised.
QCoro::Task<> copyDeliveredFirmware(std::shared_ptr<application::FirmwareCopyCubit> copy)
{
    // The task is started detached, so no caller could handle an exception. Standard exceptions
    // end here with a log entry at info level; anything else still leaves the coroutine.
    try {
        auto copying = copy->copyAssetsToDocuments();
        co_await copying;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(QStringLiteral("The delivered firmware was not copied: ")
                                               + QString::fromUtf8(error.what()),
                                           core::LogLevel::info, QStringLiteral("firmware update"));
    }
}

/// Keeps the holder until the archive has been offered.
QCoro::Task<> shareFirmwareLicenses(std::shared_ptr<application::FirmwareLicensesCubit> holder,
                                    QRect origin)
{
    auto sharing = holder->shareFirmwareLicensesFile(origin);
    co_await sharing;
}

// The parameters are by value because the task is detached and suspends while the dialog is open;
// references could point to objects that are gone by then. The dialog works on the same login
// sources as the page, and its bool answer is not used here.
QCoro::Task<> showManualLogin(QPointer<QWidget> page, std::shared_ptr<LoginSources> sources,
                              std::shared_ptr<const l10n::AppLocalizations> texts)
{
    auto showing = showQvDialog<bool>(
        std::move(page), [sources, texts] { return new InsertCredentialsDialog(sources, *texts); });
    co_await showing;
}

// The connection page's menu: the entries whose screens the program has and
// the cloud portal's section.
void openConnectionMenu(core::ServiceRegistry &registry, SetupView *view, ConnectionPage *page,
                        std::shared_ptr<LoginSources> sources)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    // The actions may run after the page was deleted; the QPointer is null then, where a plain
    // pointer would dangle.
    QPointer<QWidget> shown(page);
    // This is the view's holder, the same one the dashboard's portal section takes, so a download
    // is one shared state whichever menu opens the dialog.
    auto downloads = view->holders().shared<application::FirmwareDownloadCubit>();
    auto quickguide = registry.get<application::Quickguide>();
    // A quickguide that is not available gives an empty function instead of one that does nothing,
    // so the menu can tell the two cases apart. The lambdas capture shared pointers by value and
    // so keep the login sources, texts and downloads alive for as long as the menu holds its
    // actions.
    ConnectionPageMenuActions actions{
        .connectManually =
            [shown, sources, texts] {
                // The action is an ordinary function and can't wait for a coroutine, so the dialog
                // runs as a detached task; its label names it there.
                core::detach(showManualLogin(shown, sources, texts),
                             QStringLiteral("manual login dialog"));
            },
        .openImportPreview = [view] { view->router().push(ImportPreviewRoute()); },
        .openQuickguide = quickguide->isAvailable() ? std::function<void()>([quickguide, texts] {
            quickguide->openQuickguide(texts->localeName());
        })
                                                    : std::function<void()>(),
        .openImprint = [view] { view->router().push(ImprintRoute()); },
        .portal = view->holders().shared<application::QvOneConnectionCubit>(),
        .openUrl = [](const QUrl &url) { UrlLauncher::launchUrl(url); },
        .downloadFirmware =
            [shown, texts, downloads] {
                core::detach(showFirmwareDownloadDialog(shown, *texts, downloads),
                             QStringLiteral("firmware download dialog"));
            },
    };
    core::detach(openConnectionPageMenu(shown, std::move(actions),
                                        registry.get<application::PlatformInfo>(), texts),
                 QStringLiteral("connection page menu"));
}

// The building-plan preview, all of it from the root scope: no session.
QWidget *importPreviewPage(core::ServiceRegistry &registry)
{
    // The building repository may be unregistered at this point. getOrNull then hands null to the
    // import cubit, which must accept it.
    return new ImportPreviewPage(
        ImportPreviewSources{
            .preview = registry.get<application::ImportPreviewCubit>(),
            .import = registry.getWithParams<application::BuildingStructureFileImportCubit>(
                registry.getOrNull<domain::BuildingRepository>()),
            .floorPlan = floorPlanRendererSources(registry),
            .showImportStatus =
                [texts = registry.get<l10n::AppLocalizations>()](QWidget *context,
                                                                 domain::ImportResult result) {
                    // The result is moved into a shared constant object, so the dialog can go on
                    // using it after this callback has returned.
                    openBuildingStructureStatusDialog(
                        context, texts,
                        std::make_shared<const domain::ImportResult>(std::move(result)));
                },
        },
        registry.get<l10n::AppLocalizations>());
}

// The order matters here: size first, then the login sources, then the page, then the background
// jobs and signal connections, and last the layout that puts the page into the responsive root.
// The root is returned, not the page.
QWidget *connectionPage(core::ServiceRegistry &registry, SetupView *view)
{
    // The responsive root: it stays below the session pages pushed on top,
    // so the spacing scale follows the real window. It takes the window's
    // size before the page reads any spacing.
    auto *responsive = new QvResponsiveWidget;
    responsive->resize(view->size());
    responsive->record();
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
    // The menu handler further down holds the same sources object, so a manual login from the menu
    // acts on the holders this page shows.
    auto *page = new ConnectionPage(sources, *texts);
    // After the first frame the changelog is asked for; its dialog belongs
    // to mobile platforms, so on the desktop the answer opens nothing.
    QTimer::singleShot(0, page, [changelog = holders.shared<application::ChangelogCubit>()] {
        // A timer of zero fires once control is back in the event loop. The page is its context
        // object, so nothing runs if the page is deleted before that.
        core::detach(askForChangelog(changelog), QStringLiteral("changelog"));
    });
    // The portal's sign-in comes back as a link of the program's scheme; the
    // stored sign-in is tried again each time the page is built.
    auto portal = holders.shared<application::QvOneConnectionCubit>();
    // Subscribing comes before the automatic sign-in below, so the holder is already listening
    // when a sign-in starts.
    portal->subscribe();
    // The delivered firmware is in the documents folder before any update.
    core::detach(copyDeliveredFirmware(holders.shared<application::FirmwareCopyCubit>()),
                 QStringLiteral("firmware copy"));
    // Detached, so the connection page appears at once and the login to a gateway does not wait
    // for the portal.
    core::detach(portal->performAutoLogin(), QStringLiteral("portal automatic sign-in"));
    // A login opens the session root; a reload keeps the one on top.
    QObject::connect(page, &ConnectionPage::sessionRequested, view, [view] {
        // The session root is pushed only while the connection route is on top. If the root is
        // already there, as on a reload, a second push would stack another session page over it;
        // with an empty stack nothing happens either.
        const PageRouteInfo *top = view->router().topRoute();
        if (top && top->routeName() == ConnectionRoute::name()) {
            view->router().push(OrbilumeSessionRootRoute());
        }
    });
    core::ServiceRegistry *services = &registry;
    // The page is sender and context at once, so the connection ends with it and the captured raw
    // pointer is not used afterwards.
    QObject::connect(page, &ConnectionPage::menuRequested, page, [services, view, page, sources] {
        openConnectionMenu(*services, view, page, sources);
    });
    auto *layout = new QVBoxLayout(responsive);
    // Without margins the page fills the responsive root to its edges. The layout makes the
    // permission listener, which holds the page, a child of that root.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PermissionListener::create(
        application::Rationales::wifiName,
        texts->permission_location_rationale_location_services_title(),
        texts->permission_location_rationale_location_services_text(), page,
        holders.get<application::PermissionRationaleCubit>(), *texts));
    return responsive;
}

} // namespace

// These builders capture only the registry and the view, never a session, because they have to
// work before any login. Both pointers must stay valid as long as the routes are registered.
void addConnectionRoutes(RouteBuilders &builders, const RouteContext &context)
{
    core::ServiceRegistry *services = context.registry;
    SetupView *view = context.view;
    // The splash page takes the Wi-Fi holder from the view, where the connection page later looks
    // for it as well, so both follow one connection state.
    builders.add(SplashRoute::name(), [view, services](const PageRouteInfo &) {
        return new SplashPage(view->holders().get<application::WifiConnectionCubit>(),
                              *services->get<core::Clock>());
    });
    builders.add(ConnectionRoute::name(), [view, services](const PageRouteInfo &) {
        return connectionPage(*services, view);
    });
    builders.add(ImportPreviewRoute::name(),
                 [services](const PageRouteInfo &) { return importPreviewPage(*services); });
    builders.add(ImprintRoute::name(), [services](const PageRouteInfo &) {
        // Read each time the imprint opens. An empty address gives the page an empty function
        // below instead of a link that leads nowhere.
        const QUrl privacy(services->get<infrastructure::CloudSettings>()->privacyPolicyUrl);
        // The page's own holder: it lives as long as the page's button.
        auto firmwareLicenses = services->get<application::FirmwareLicensesCubit>();
        // The licence texts open above the page once it exists.
        auto owner = std::make_shared<QPointer<QWidget>>();
        // The actions are passed to the constructor, so the page's pointer can't be captured
        // directly. They share the QPointer above, which is filled once the page exists.
        auto *page = new ImprintPage(
            ImprintPage::Actions{
                .privacyPolicy =
                    privacy.isEmpty() ? std::function<void()>() : std::function<void()>([privacy] {
                        UrlLauncher::launchUrl(privacy);
                    }),
                .firmwareLicenses =
                    [firmwareLicenses](QRect origin) {
                        // The task gets its own reference to the holder, so sharing can finish
                        // even if the imprint is closed meanwhile.
                        core::detach(shareFirmwareLicenses(firmwareLicenses, origin),
                                     QStringLiteral("firmware licences"));
                    },
                .licenses =
                    [owner] {
                        // A page that is in no stack has no router, and the tap then does nothing.
                        if (StackRouter *router = StackRouter::of(owner->data())) {
                            router->push(LicencesRoute());
                        }
                    },
            },
            *services->get<l10n::AppLocalizations>());
        *owner = page;
        return page;
    });
    builders.add(LicencesRoute::name(), [services](const PageRouteInfo &) {
        // The texts are loaded from the bundle at each opening and not kept between visits. The
        // year comes from the registered clock, so a replaced clock also decides what the page
        // gets.
        return new LicencesPage(licenceTexts(*services->get<infrastructure::AssetBundle>()),
                                services->get<core::Clock>()->now().date().year(),
                                *services->get<l10n::AppLocalizations>());
    });
}

} // namespace orbilume::app
