/*
 * Builds the inputs page, the details of an input device and the settings of one logical device,
 * and registers them as routes. The inputs page has two views, one with tabs and one with a floor
 * plan, each made by a factory. Both open a device by pushing the details route with the page's
 * event holder in its arguments; the details page in turn pushes the settings route. Details and
 * settings share the configuration sources, whose callbacks lead to the inputs or the scenes page.
 * Callbacks find their page through a shared QPointer that is filled after construction.
 */
#include "input_routes.h"

#include "app/routes/floor_plan_sources.h"
#include "app/routes/route_context.h"
#include "app/routes/sensors_tab_builder.h"
#include "app/session_context.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/input_management/input_assignment_cubit.h"
#include "application/input_management/input_management_cubit.h"
#include "application/input_management/input_overview_variables.h"
#include "application/input_management/toggle_scene_observer_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/selection/selected_output_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/clock.h"
#include "core/detach.h"
#include "core/event_loop.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/groups/group_dialogs.h"
#include "presentation/input_overview/input_overview_page.h"
#include "presentation/inputs/input_details_page.h"
#include "presentation/inputs/input_overview_base.h"
#include "presentation/inputs/input_overview_floor_plan.h"
#include "presentation/inputs/inputs_presentation.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/close_with.h"

#include <QPointer>

namespace orbilume::app {

using namespace presentation;
using core::ServiceRegistry;

namespace {

// Empty when no gateway is registered, so the pages receive an unknown variant and not an assumed
// one.
std::optional<domain::OrbilumeFeature> gatewayVariant(ServiceRegistry &registry)
{
    const auto gateway = registry.getOrNull<domain::Orbilume>();
    return gateway ? std::optional(gateway->orbilumeType()) : std::nullopt;
}

void pushFrom(const QPointer<QWidget> &page, const PageRouteInfo &route)
{
    // A destroyed page or one outside a stack gives null here, and the push is dropped.
    if (StackRouter *router = page ? StackRouter::of(page) : nullptr) {
        router->push(route);
    }
}

/// What the configuration panel of an input page takes.
/// Closes the picker and every page above the inputs page, which
/// `page` (an input page of the inputs tab) stands on; after the click that
/// asked for it has been handled.
void returnToInputsPage(const std::shared_ptr<QPointer<QWidget>> &page)
{
    // The holder is captured and not the widget, so it is read when the posted call runs; if the
    // page was destroyed in between, the whole step is skipped.
    core::postToEventLoop([page] {
        if (!*page) {
            return;
        }
        // Both the overlay host and the stack are found through the page, and popUntilRoot() can
        // take that page away, so the overlays are closed first.
        if (QvOverlayHost *overlays = QvOverlayHost::of(*page)) {
            overlays->popUntilFirst();
        }
        if (StackRouter *router = StackRouter::of(*page)) {
            router->popUntilRoot();
        }
    });
}

// Both callers pass the holder while it is still empty and fill it after constructing their
// widget; the callbacks read it only when they run.
InputConfigurationSources configurationSources(ServiceRegistry &registry,
                                               const SessionContext &session,
                                               std::shared_ptr<QPointer<QWidget>> page)
{
    ServiceRegistry *services = &registry;
    auto navigation = session.navigation();
    return InputConfigurationSources{
        .assignment = session.inputAssignment(),
        .groups = session.holder<application::GetGroupsCubit>(),
        .scenes = session.holder<application::GetScenesCubit>(),
        .structureFilter = session.structureFilter(),
        .makeOutputSelection =
            [services] { return services->get<application::SelectedOutputCubit>(); },
        .makeToggleObserver =
            [services] { return services->get<application::ToggleSceneObserverCubit>(); },
        .createGroup =
            [services, navigation, page] {
                // The flag is set first, so it is already true when the inputs page comes up. It
                // gets there only if the registry returns the same variables object here and in
                // inputOverviewPage(). returnToInputsPage() merely queues its work, so
                // navigateToPage() runs before it, and the overlays and pages are popped in a
                // later turn of the event loop.
                services->get<application::InputOverviewVariables>()->resetToFirstTab = true;
                returnToInputsPage(page);
                navigation->navigateToPage(application::MenubarPageId::inputs);
            },
        .createScene =
            [navigation, page] {
                // Only the overlays are closed; the input pages stay on their stack, unlike in
                // createGroup, whose target is the page beneath them. If the page is gone, the
                // closing is left out but the navigation still happens.
                if (QvOverlayHost *overlays = *page ? QvOverlayHost::of(*page) : nullptr) {
                    overlays->popUntilFirst();
                }
                navigation->navigateToPage(application::MenubarPageId::scenes);
            },
    };
}

QWidget *inputOverviewPage(ServiceRegistry &registry, const SessionContext &session)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    ServiceRegistry *services = &registry;
    const SessionContext *shared = &session;
    // These three are fetched once for the page and not inside makeLogical, so each call of that
    // factory works with the same events and selections. The floor plan reaches the events through
    // openInput.
    auto events = registry.get<application::EventManagementCubit>();
    auto selectedInputs = registry.get<application::SelectedInputsCubit>();
    auto selectedGroups = registry.get<application::SelectedGroupsCubit>();
    auto physical = session.holder<application::GetPhysicalDevicesCubit>();
    auto logical = session.holder<application::GetLogicalDevicesCubit>();
    auto filter = session.structureFilter();
    auto holder = std::make_shared<QPointer<QWidget>>();
    // Used by both views. The event holder has to go into the arguments, because
    // inputDetailsPage() builds nothing without one. An empty preselected means that no particular
    // switch was chosen.
    const auto openInput = [holder, events](domain::AnyPhysicalDevice device,
                                            std::optional<domain::BasicSwitch> preselected) {
        pushFrom(*holder, InputDetailsRoute(InputDetailsRouteArgs{
                              .physicalDevice = std::move(device),
                              .eventManagementCubit = events,
                              .selectedDevice = std::move(preselected),
                              .key = QStringLiteral("InputDetailsSwitchesSection")}));
    };
    const auto openFloorPlanGroup = [holder](domain::Group group) {
        pushFrom(*holder,
                 FloorPlanGroupDetailsRoute(FloorPlanGroupDetailsRouteArgs{.group = group}));
    };

    // The factory can run after this function has returned, so it captures pointers and shared
    // holders by value. The registry behind services and the session behind shared have to outlive
    // the page.
    auto makeLogical = [services, shared, texts, events, selectedInputs, selectedGroups, physical,
                        logical, filter, holder, openInput]() -> QWidget * {
        auto management = shared->holder<application::GroupManagementCubit>();
        auto groups = shared->holder<application::GetGroupsCubit>();
        auto unassigned = shared->holder<application::GetUnassignedLightsCubit>();
        auto navigation = shared->navigation();
        GroupsTabSources groupSources{
            .groups = groups,
            .selection = selectedGroups,
            .unassignedLights = unassigned,
            .management = management,
            .parameters = [shared] { return shared->holder<application::GroupParametersBloc>(); },
            .openDetails =
                [holder](std::optional<domain::Group> group) {
                    // An empty group is passed on unchanged; groupDetailsPage() then loads the
                    // unassigned lights.
                    pushFrom(*holder, GroupDetailsRoute(GroupDetailsRouteArgs{.group = group}));
                },
            .createGroup =
                [holder, texts, management, filter] {
                    core::detach(showCreateGroupDialog(*holder, *texts, management, filter),
                                 QStringLiteral("Create group"));
                },
            .structureFilter = filter,
            .clock = services->get<core::Clock>().get(),
        };
        SwitchesTabSources switchSources{
            .events = events,
            .selectedInputs = selectedInputs,
            .selectedGroups = selectedGroups,
            .physicalDevices = physical,
            .logicalDevices = logical,
            .structureFilter = filter,
            .gatewayVariant = gatewayVariant(*services),
            .openDetails = openInput,
            .openDeviceOverview =
                [navigation] { navigation->navigateToPage(application::MenubarPageId::devices); },
        };
        auto *page = new InputOverviewPage(
            std::move(groupSources), std::move(switchSources),
            InputLogicalSources{
                .structureFilter = shared->structureFilterSources(),
                .variables = services->get<application::InputOverviewVariables>(),
            },
            shared->sources(), shared->errorDialogs(), *texts);
        // The sensors tab gets the same selection and event holders as the switches tab, so a
        // selection made in one is visible to the other.
        addSensorsTab(page, *services, *shared,
                      SensorsTabShared{
                          .groupSelection = selectedGroups,
                          .selection = selectedInputs,
                          .events = events,
                          .gatewayVariant = gatewayVariant(*services),
                      });
        // The sensors and pushbuttons tabs build on the physical devices.
        core::detach(physical->getDevices(), QStringLiteral("Physical devices of the inputs"));
        return page;
    };
    auto makeFloorPlan = [services, shared, texts, physical, holder, openInput,
                          openFloorPlanGroup]() -> QWidget * {
        auto groups = shared->holder<application::GetGroupsCubit>();
        auto management = shared->holder<application::GroupManagementCubit>();
        StructureFilterSources filterSources = shared->structureFilterSources();
        // Set on this view's local sources only: a group opened from the filter leads to the
        // floor-plan details here, while the logical view sets no such callback.
        filterSources.openGroup = openFloorPlanGroup;
        auto *page = new InputOverviewFloorPlan(
            InputFloorPlanSources{
                .groups = groups,
                .physicalDevices = physical,
                .structureFilter = std::move(filterSources),
                .floorPlan = floorPlanRendererSources(*services),
                .openGroup = openFloorPlanGroup,
                .openInput =
                    [openInput](domain::AnyPhysicalDevice device) {
                        openInput(std::move(device), std::nullopt);
                    },
                .createGroup =
                    [holder, texts, management, openFloorPlanGroup] {
                        // The logical view passes its structure filter and no callback; the plan
                        // passes null for the filter and a callback that pushes the floor-plan
                        // details of the group it is given.
                        core::detach(showCreateGroupDialog(*holder, *texts, management, nullptr,
                                                           openFloorPlanGroup),
                                     QStringLiteral("Create group"));
                    },
                .page = shared->sources(),
                .errorDialogs = &shared->errorDialogs(),
            },
            *texts);
        // The groups holder belongs to the session, so another page may have started or finished
        // loading it. Only the initial status starts a load here, which avoids a second run.
        if (groups->state().status == application::GetGroupsStatus::initial) {
            core::detach(groups->getAllGroups(), QStringLiteral("Groups of the plan"));
        }
        return page;
    };
    auto *page = new InputOverviewBase(filter, std::move(makeFloorPlan), std::move(makeLogical));
    *holder = page;
    // The holders fetched from the registry for this page go along with it; the filter and the
    // device holders come from the session and stay out.
    closeWith(page, events, selectedInputs, selectedGroups);
    return page;
}

QWidget *inputDetailsPage(ServiceRegistry &registry, const SessionContext &session,
                          const InputDetailsRouteArgs &args)
{
    // The page works on the event holder of the page that opened it and fetches none itself.
    // Without one, the caller gets null and no widget is made.
    if (!args.eventManagementCubit) {
        return nullptr;
    }
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto holder = std::make_shared<QPointer<QWidget>>();
    // configurationSources() and openSettings both receive the holder while it is empty; it points
    // to the page once the constructor below has finished.
    InputDetailsSources sources{
        .device = args.physicalDevice,
        .events = args.eventManagementCubit,
        .preselected = args.selectedDevice,
        .management = session.inputManagement(),
        .physicalDevices = session.holder<application::GetPhysicalDevicesCubit>(),
        .configuration = configurationSources(registry, session, holder),
        .gatewayVariant = gatewayVariant(registry),
        .openSettings =
            [holder](domain::AnyLogicalDevice input) {
                pushFrom(*holder, InputSettingsRoute(
                                      InputSettingsRouteArgs{.logicalDevice = std::move(input)}));
            },
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
    };
    // There is no closeWith() here: the event holder belongs to the inputs page, which has already
    // passed it on together with itself.
    auto *page = new InputDetailsPage(std::move(sources), *texts);
    *holder = page;
    return page;
}

QWidget *inputSettingsPage(ServiceRegistry &registry, const SessionContext &session,
                           const InputSettingsRouteArgs &args)
{
    // The page's name is made from this device, so a route without one has to end here, before the
    // dereference below.
    if (!args.logicalDevice) {
        return nullptr;
    }
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto holder = std::make_shared<QPointer<QWidget>>();
    InputConfigurationSources configuration = configurationSources(registry, session, holder);
    auto *page = new InputSettingsPage(
        InputsPresentation(*texts).createInputDeviceName(**args.logicalDevice),
        std::move(configuration), session.sources(), session.errorDialogs(), *texts);
    *holder = page;
    return page;
}

} // namespace

void addInputRoutes(RouteBuilders &builders, const RouteContext &context)
{
    // The builders copy this pointer and the context and ask for the current session at each
    // build, so a page opened later uses the session of that time. The inputs page takes no
    // arguments and is registered by name; the other two go through the typed form, which hands
    // them their route arguments.
    ServiceRegistry *registry = context.registry;
    builders.add(InputOverviewRoute::name(), [registry, context](const PageRouteInfo &) {
        return inputOverviewPage(*registry, context.currentSession());
    });
    builders.add<InputDetailsRoute>([registry, context](const InputDetailsRouteArgs &args) {
        return inputDetailsPage(*registry, context.currentSession(), args);
    });
    builders.add<InputSettingsRoute>([registry, context](const InputSettingsRouteArgs &args) {
        return inputSettingsPage(*registry, context.currentSession(), args);
    });
}

} // namespace orbilume::app
