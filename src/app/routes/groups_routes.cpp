/*
 * Builds two pages: the details of a group or of the unassigned lights, and the floor-plan details
 * of a group. Each page function fills a struct of sources, partly from the session's shared
 * holders and partly from the registry, constructs the page with it and then passes the page and
 * the holder fetched for it to closeWith(). The session is looked up whenever a builder runs, so a
 * page gets the one current at that moment.
 */
#include "groups_routes.h"

#include "app/routes/floor_plan_sources.h"
#include "app/routes/route_context.h"
#include "app/session_context.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "application/groups/get_group_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/groups/floor_plan_group_details_page.h"
#include "presentation/groups/group_details_page.h"
#include "presentation/groups/group_dialogs.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/close_with.h"

#include <QPointer>

namespace orbilume::app {

using namespace presentation;
using core::ServiceRegistry;

namespace {

QWidget *groupDetailsPage(ServiceRegistry &registry, const SessionContext &session,
                          const GroupDetailsRouteArgs &args)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    const std::optional<domain::Group> group = args.group;
    std::shared_ptr<application::GetLightsCubit> lights;
    std::function<QCoro::Task<>()> load;
    // One page serves both cases: with a group it loads that group's lights, without one the
    // unassigned lights. Either branch sets both lights and load, so the page can load through the
    // same function whichever case applies.
    if (group) {
        // Kept in its concrete type because loadGroupLights() is called on it, while lights refers
        // to the same object through the base type. The lambda copies the holder and the id, so it
        // does not depend on args after this call.
        auto groupLights = session.holder<application::GetGroupLightsCubit>();
        const QString id = group->id();
        load = [groupLights, id] { return groupLights->loadGroupLights(id); };
        lights = groupLights;
    } else {
        auto unassigned = session.holder<application::GetUnassignedLightsCubit>();
        load = [unassigned] { return unassigned->loadUnassignedLights(); };
        lights = unassigned;
    }
    GroupDetailsSources sources{
        .group = group,
        .groups = session.holder<application::GetGroupsCubit>(),
        .lights = lights,
        .loadLights = load,
        .selection = registry.get<application::SelectedLightsCubit>(),
        .identify = session.holder<application::IdentifyDevicesCubit>(),
        .moving = session.holder<application::GroupLightsManagementCubit>(),
        .management = session.holder<application::GroupManagementCubit>(),
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
        .filter = session.structureFilterSources(),
        .clock = registry.get<core::Clock>().get(),
    };
    // Passed without std::move because sources.selection is needed once more below.
    auto *page = new GroupDetailsPage(sources, *texts);
    // The session's holders are left out here because other pages use them too;
    // floorPlanGroupDetailsPage(), for one, takes the same groups holder.
    closeWith(page, sources.selection);
    return page;
}

QWidget *floorPlanGroupDetailsPage(ServiceRegistry &registry, const SessionContext &session,
                                   const FloorPlanGroupDetailsRouteArgs &args)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    ServiceRegistry *services = &registry;
    // The sheet holder is requested for the group in the route. floorPlan is a function, so the
    // renderer sources are put together only when the page calls it.
    FloorPlanGroupDetailsSources sources{
        .sheet = registry.getWithParams<application::FloorPlanDetailsSheetCubit, domain::Group>(
            args.group),
        .management = session.holder<application::GroupManagementCubit>(),
        .moving = session.holder<application::GroupLightsManagementCubit>(),
        .groups = session.holder<application::GetGroupsCubit>(),
        .structureFilter = session.structureFilter(),
        .identify = session.holder<application::IdentifyDevicesCubit>(),
        .floorPlan = [services] { return floorPlanRendererSources(*services); },
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
    };
    // Not moved either: the groups and sheet members are read again after the constructor.
    auto *page = new FloorPlanGroupDetailsPage(sources, *texts);
    // The title follows a rename of the group.
    core::detach(sources.groups->getAllGroups(),
                 QStringLiteral("Groups of the floor-plan details"));
    closeWith(page, sources.sheet);
    return page;
}

} // namespace

void addGroupsRoutes(RouteBuilders &builders, const RouteContext &context)
{
    // The builders copy this pointer and the context, since they run after this function has
    // returned.
    ServiceRegistry *registry = context.registry;
    builders.add<GroupDetailsRoute>([registry, context](const GroupDetailsRouteArgs &args) {
        return groupDetailsPage(*registry, context.currentSession(), args);
    });
    builders.add<FloorPlanGroupDetailsRoute>(
        [registry, context](const FloorPlanGroupDetailsRouteArgs &args) {
            return floorPlanGroupDetailsPage(*registry, context.currentSession(), args);
        });
}

} // namespace orbilume::app
