/*
 * Registers the scene pages with the route builders and gathers what they need. Each builder runs
 * when its route is opened: it looks up the open session, has one function collect the session's
 * shared holders, registry services and factory callbacks into a bundle, and moves that bundle
 * into a new page. The holders taken from the session are the same for all pages built in it,
 * while the factories go back to the registry each time a page calls them. The bundle keeps plain
 * pointers to the registry and the session, so both have to outlive the pages and their callbacks.
 */
#include "scene_routes.h"

#include "route_context.h"

#include "app/routes/floor_plan_sources.h"
#include "app/session_context.h"
#include "application/building_structure/structure_notifier.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/input_management/input_overview_variables.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/scenes/assign_groups_cubit.h"
#include "application/scenes/assign_groups_to_scene_cubit.h"
#include "application/scenes/assigned_groups_handler.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/group_scene_settings_cubit.h"
#include "application/scenes/scene_brightness_cubit.h"
#include "application/scenes/scene_color_temperature_cubit.h"
#include "application/scenes/scene_configuration_cubit.h"
#include "application/scenes/scene_group_details_cubit.h"
#include "application/scenes/scene_groups_overview_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/scenes/scene_preferences.h"
#include "application/scenes/scene_presence_detection_cubit.h"
#include "application/scenes/transfer_scene_configuration_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selection_cubits.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/scenes/scene_configuration_page.h"
#include "presentation/scenes/scene_details_page.h"
#include "presentation/scenes/scene_group_details_page.h"
#include "presentation/scenes/scene_overview_page.h"
#include "presentation/scenes/transfer_scene_configuration_page.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"

namespace orbilume::app {

using namespace presentation;
using core::ServiceRegistry;
using domain::Group;
using domain::LightScene;

namespace {

// Turns a holder type into a callback that takes a scene and a group. With SceneBrightnessCubit,
// calling the result with a scene and a group runs getWithParams<SceneBrightnessCubit, LightScene,
// Group> on the registry at that moment, not when the bundle is filled. The closure keeps only the
// registry pointer.
template<typename Holder>
SceneScreenSources::Maker<Holder, LightScene, Group> pairMaker(ServiceRegistry *registry)
{
    // Both arguments are taken by value and moved on, so the closure holds no reference to the
    // caller's scene or group once it returns.
    return [registry](LightScene scene, Group group) {
        return registry->getWithParams<Holder, LightScene, Group>(std::move(scene),
                                                                  std::move(group));
    };
}

// Entries come in two kinds. Those set directly, such as scenes, groups or preferences, are
// resolved here and exist before the page is constructed. Those set to a lambda are resolved only
// when the page calls them, so a missing registration behind one shows up on use and not when the
// page opens.
SceneScreenSources sourcesFor(ServiceRegistry &registry, const SessionContext &session)
{
    // The lambdas below outlive this call, so they capture pointers to the registry and the
    // session by value. Capturing the locals by reference would leave them dangling as soon as the
    // bundle is returned.
    ServiceRegistry *services = &registry;
    // Used by the group parameters entry, which asks the session for its holder on each call
    // instead of fetching it up front.
    const SessionContext *shared = &session;
    // Copied into the two tab-opening lambdas, which therefore do not go back to the session when
    // they are called.
    const auto navigation = session.navigation();
    return SceneScreenSources{
        .scenes = session.holder<application::GetScenesCubit>(),
        .management = session.holder<application::SceneManagementCubit>(),
        .assignment = session.holder<application::AssignGroupsToSceneCubit>(),
        .groups = session.holder<application::GetGroupsCubit>(),
        .assignedGroups = registry.get<application::AssignedGroupsHandler>(),
        .preferences = registry.get<application::ScenePreferences>(),
        .filter = session.structureFilterSources(),
        .makeSceneSelection =
            [services] { return services->get<application::SelectedScenesCubit>(); },
        .makeGroupSelection =
            [services] { return services->get<application::SelectedGroupsCubit>(); },
        .makeGroupSceneSettings =
            [services] { return services->get<application::GroupSceneSettingsCubit>(); },
        .makeAssignGroups =
            [services](application::AssignGroupsState initial) {
                // The parameter type is spelled out because the template arguments name both the
                // holder to get and the state it starts from; the state is moved, as the lambda
                // owns its copy.
                return services
                    ->getWithParams<application::AssignGroupsCubit, application::AssignGroupsState>(
                        std::move(initial));
            },
        .makeSceneGroupsOverview =
            [services] { return services->get<application::SceneGroupsOverviewCubit>(); },
        .makeSceneGroupDetails =
            [services](domain::SceneGroup sceneGroup) {
                return services
                    ->getWithParams<application::SceneGroupDetailsCubit, domain::SceneGroup>(
                        std::move(sceneGroup));
            },
        .makeConfiguration = pairMaker<application::SceneConfigurationCubit>(services),
        .makeTransfer = pairMaker<application::TransferSceneConfigurationCubit>(services),
        .makePresence = pairMaker<application::ScenePresenceDetectionCubit>(services),
        .makeBrightness = pairMaker<application::SceneBrightnessCubit>(services),
        .makeColorTemperature = pairMaker<application::SceneColorTemperatureCubit>(services),
        .groupParameters = [shared] { return shared->holder<application::GroupParametersBloc>(); },
        .floorPlan = [services] { return floorPlanRendererSources(*services); },
        .gatewayFirmware = [services]() -> std::optional<domain::FirmwareVersion> {
            // The gateway is looked up on each call, so the answer follows what the registry holds
            // then. With no gateway registered the result is nullopt; otherwise it is the firmware
            // version, wrapped in an optional so that both branches of the conditional share one
            // type.
            const auto gateway = services->getOrNull<domain::Orbilume>();
            return gateway ? std::optional(gateway->firmwareVersion()) : std::nullopt;
        },
        // Creating a group starts on the inputs overview's first tab.
        .openInputsTab =
            [services, navigation] {
                // Set before navigating, so that whatever reacts to the page change during the
                // call already finds the flag raised.
                services->get<application::InputOverviewVariables>()->resetToFirstTab = true;
                navigation->navigateToPage(application::MenubarPageId::inputs);
            },
        .openScenesTab =
            [navigation] { navigation->navigateToPage(application::MenubarPageId::scenes); },
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
        .clock = registry.get<core::Clock>().get(),
    };
}

/// A page above the scenes page, built with the session's shared holders.
template<typename Args, typename Build>
void addPage(RouteBuilders &builders, const RouteContext &context, Build build)
{
    // The context is captured by value, but its session member is a shared pointer to a weak
    // pointer, so the copy still sees a session that is opened after registration.
    // currentSession() runs on each build and throws std::logic_error when no session is open. The
    // local texts pointer holds the localizations while build runs; build itself receives a plain
    // reference.
    builders.add<TypedRoute<Args>>([context, build](const Args &args) -> QWidget * {
        ServiceRegistry &registry = *context.registry;
        const auto texts = registry.get<l10n::AppLocalizations>();
        return build(sourcesFor(registry, context.currentSession()), args, *texts);
    });
}

} // namespace

// Gives code outside this source file the same bundle the routes use, since sourcesFor has
// internal linkage.
SceneScreenSources sceneScreenSources(ServiceRegistry &registry, const SessionContext &session)
{
    return sourcesFor(registry, session);
}

// Nothing is built here; the calls only store builders that run when a route is opened.
void addSceneRoutes(RouteBuilders &builders, const RouteContext &context)
{
    // This route carries no arguments the page needs, so it is registered by name and its route
    // info is ignored, whereas the other four go through addPage for typed arguments.
    builders.add(SceneOverviewRoute::name(), [context](const PageRouteInfo &) -> QWidget * {
        ServiceRegistry &registry = *context.registry;
        const auto texts = registry.get<l10n::AppLocalizations>();
        return new SceneOverviewPage(sourcesFor(registry, context.currentSession()), *texts);
    });
    addPage<SceneDetailsRouteArgs>(builders, context,
                                   [](SceneScreenSources sources, const SceneDetailsRouteArgs &args,
                                      const l10n::AppLocalizations &texts) -> QWidget * {
                                       return new SceneDetailsPage(std::move(sources), args.scene,
                                                                   texts);
                                   });
    addPage<SceneGroupDetailsRouteArgs>(
        builders, context,
        [](SceneScreenSources sources, const SceneGroupDetailsRouteArgs &args,
           const l10n::AppLocalizations &texts) -> QWidget * {
            return new SceneGroupDetailsPage(std::move(sources), args.sceneGroup, texts);
        });
    addPage<SceneConfigurationRouteArgs>(
        builders, context,
        [](SceneScreenSources sources, const SceneConfigurationRouteArgs &args,
           const l10n::AppLocalizations &texts) -> QWidget * {
            return new SceneConfigurationPage(std::move(sources), args.scene, args.currentGroup,
                                              texts);
        });
    addPage<TransferSceneConfigurationRouteArgs>(
        builders, context,
        [](SceneScreenSources sources, const TransferSceneConfigurationRouteArgs &args,
           const l10n::AppLocalizations &texts) -> QWidget * {
            // The transfer page works on the two holders handed over in the route arguments and
            // not on ones from the bundle's factories. If either is null, no page is built and the
            // builder returns nullptr; the bundle has been collected by then and is simply
            // dropped.
            if (!args.transferSceneSettingsCubit || !args.sceneConfigurationCubit) {
                return nullptr;
            }
            return new TransferSceneConfigurationPage(std::move(sources), args.currentGroup,
                                                      args.transferSceneSettingsCubit,
                                                      args.sceneConfigurationCubit, texts);
        });
}

} // namespace orbilume::app
