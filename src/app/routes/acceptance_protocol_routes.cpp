/*
 * Adds the builder of the commissioning-protocol page. The builder keeps a copy of the route
 * context and consults the user's role, the session and the registry when the page is opened, not
 * when the route is added.
 */
#include "acceptance_protocol_routes.h"

#include "app/routes/admin_routes.h"
#include "app/routes/route_context.h"
#include "app/session_context.h"
#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "core/service_registry.h"
#include "l10n/app_localizations.h"
#include "presentation/acceptance_protocol/acceptance_protocol_page.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"

namespace orbilume::app {

using namespace presentation;

void addAcceptanceProtocolRoutes(RouteBuilders &builders, const RouteContext &context)
{
    builders.add(
        AcceptanceProtocolRoute::name(), [context](const PageRouteInfo &route) -> QWidget * {
            // Tested first, so that a refused user causes no lookup of the session.
            if (!isAdministrator(context)) {
                return refusedPage(route.routeName());
            }
            core::ServiceRegistry *registry = context.registry;
            const SessionContext &session = context.currentSession();
            // The page gets a function instead of a finished cubit and so decides itself when to
            // make one.
            return new AcceptanceProtocolPage(
                session.sources(), session.errorDialogs(), *registry->get<l10n::AppLocalizations>(),
                [registry] { return registry->get<application::AcceptanceProtocolCubit>(); });
        });
}

} // namespace orbilume::app
