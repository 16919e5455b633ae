/*
 * Builds the administration pages and dialogs and keeps them to administrators. Each builder and
 * each dialog function asks for the user's role at the moment of opening; a refused page is
 * replaced by a blank one that closes itself, a refused dialog simply does not appear. Small
 * helpers turn the route context into what the pages share: the frame, the login and a function
 * that logs out.
 */
#include "admin_routes.h"

#include "app/routes/route_context.h"
#include "app/session_context.h"
#include "application/backup/backup_export_cubit.h"
#include "application/backup/backup_import_cubit.h"
#include "application/gateway/get_orbilume_cubit.h"
#include "application/gateway/orbilume_configuration_reset_cubit.h"
#include "application/network/network_settings_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/templates/template_cubit.h"
#include "application/users/get_users_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/administration/change_hostname_dialog.h"
#include "presentation/administration/network_settings_page.h"
#include "presentation/administration/orbilume_reset_dialog.h"
#include "presentation/administration/user_management_details_page.h"
#include "presentation/administration/user_management_overview_page.h"
#include "presentation/backups/backups_page.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/setup_view.h"
#include "presentation/shell/stack_router.h"
#include "presentation/templates/template_page.h"

#include <QTimer>

namespace orbilume::app {

using namespace presentation;

namespace {

// The frame does not own its error dialogs and texts: both are plain pointers, to objects kept by
// the session and the registry. A page must not use its frame after those are gone.
AdminPageFrame frameOf(const RouteContext &context)
{
    const SessionContext &session = context.currentSession();
    return AdminPageFrame{
        .sources = session.sources(),
        .errorDialogs = &session.errorDialogs(),
        .texts = context.registry->get<l10n::AppLocalizations>().get(),
    };
}

// The connection cubit comes from the holders of the view, not from the registry, so the pages act
// on the login that the view itself uses.
std::shared_ptr<application::OrbilumeConnectionCubit> login(const RouteContext &context)
{
    return context.view->holders().shared<application::OrbilumeConnectionCubit>();
}

std::function<void()> disconnectOf(const RouteContext &context)
{
    // The returned function keeps its own share of the cubit, so it still works if the view has
    // let go of it.
    auto connection = login(context);
    // detach lets the disconnect run on by itself, as the page that calls this does not wait for
    // the end.
    return [connection] { core::detach(connection->disconnect(), QStringLiteral("logout")); };
}

} // namespace

// Without a user the answer is no. The role is read at each call, so a change of user counts from
// the next page or dialog opened.
bool isAdministrator(const RouteContext &context)
{
    const std::optional<domain::User> &user = login(context)->user();
    return user && user->role() == domain::UserRole::admin;
}

// A route builder has to return a widget, so a refusal gives an empty page named like the real
// one: the route name followed by "Page".
QWidget *refusedPage(const QString &routeName)
{
    core::QvLogger::instance().logData(
        QStringLiteral("%1 refused: not an administrator").arg(routeName), core::LogLevel::warning);
    auto *page = new QWidget;
    page->setObjectName(routeName + QStringLiteral("Page"));
    // The new page has no parent yet, so no router could be found from it now. The zero timer
    // waits for the event loop, by which time the page can have been placed; with the page as
    // context object the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, page, [page] {
        if (StackRouter *router = StackRouter::of(page)) {
            router->pop();
        }
    });
    return page;
}

// The builders copy the context and the registry pointer, so both must stay valid as long as the
// routes are in use. The role test is repeated in every builder; a route added here without it
// would be open to all users.
void addAdminRoutes(RouteBuilders &builders, const RouteContext &context)
{
    core::ServiceRegistry *registry = context.registry;
    builders.add(UserManagementOverviewRoute::name(),
                 [context, registry](const PageRouteInfo &route) -> QWidget * {
                     if (!isAdministrator(context)) {
                         return refusedPage(route.routeName());
                     }
                     return new UserManagementOverviewPage(
                         frameOf(context), registry->get<application::GetUsersCubit>(),
                         registry->get<application::UserManagementCubit>());
                 });
    builders.add<UserManagementDetailsRoute>(
        [context](const UserManagementDetailsRouteArgs &args) -> QWidget * {
            if (!isAdministrator(context)) {
                // This builder receives the route's arguments instead of a PageRouteInfo, so the
                // name comes from the route class.
                return refusedPage(UserManagementDetailsRoute::name());
            }
            // Both cubits come with the arguments and not from the registry, so this page works on
            // the same state as the one that opened it.
            return new UserManagementDetailsPage(frameOf(context), args.user,
                                                 args.userManagementCubit, args.getUsersCubit);
        });
    builders.add(
        NetworkSettingsRoute::name(), [context, registry](const PageRouteInfo &route) -> QWidget * {
            if (!isAdministrator(context)) {
                return refusedPage(route.routeName());
            }
            // The page can end the session through the function it is given, without knowing the
            // connection cubit.
            return new NetworkSettingsPage(frameOf(context),
                                           registry->get<application::NetworkSettingsCubit>(),
                                           disconnectOf(context));
        });
    builders.add(BackupsRoute::name(),
                 [context, registry](const PageRouteInfo &route) -> QWidget * {
                     if (!isAdministrator(context)) {
                         return refusedPage(route.routeName());
                     }
                     return new BackupsPage(
                         frameOf(context), registry->get<application::BackupExportCubit>(),
                         registry->get<application::BackupImportCubit>(), disconnectOf(context));
                 });
    builders.add(
        TemplateRoute::name(), [context, registry](const PageRouteInfo &route) -> QWidget * {
            if (!isAdministrator(context)) {
                return refusedPage(route.routeName());
            }
            return new TemplatePage(frameOf(context), registry->get<application::TemplateCubit>());
        });
}

// With no page to fill, a refusal just returns: nothing is shown or logged.
void openHostNameDialog(const RouteContext &context, QWidget *from)
{
    core::ServiceRegistry &registry = *context.registry;
    if (!isAdministrator(context)) {
        return;
    }
    // Needs a registered gateway, as it is dereferenced here. The network cubit is a new one for
    // this dialog, whereas GetOrbilumeCubit is the session's own holder.
    showHostNameDialog(
        from, *registry.get<l10n::AppLocalizations>(), *registry.get<domain::Orbilume>(),
        registry.get<application::NetworkSettingsCubit>(),
        context.currentSession().holder<application::GetOrbilumeCubit>(), disconnectOf(context));
}

// Tests the role itself, so callers need not do so before offering the reset.
void openResetDialog(const RouteContext &context, QWidget *from)
{
    core::ServiceRegistry &registry = *context.registry;
    if (!isAdministrator(context)) {
        return;
    }
    showResetDialog(from, *registry.get<l10n::AppLocalizations>(),
                    registry.get<application::OrbilumeConfigurationResetCubit>(),
                    disconnectOf(context));
}

} // namespace orbilume::app
