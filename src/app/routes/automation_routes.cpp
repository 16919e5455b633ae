/*
 * Builds the widgets of the automation tab and registers a builder for each of its routes. A page
 * function takes its cubits from the service registry or from the session, packs them with
 * callbacks into a sources struct and builds the page from it. Cubits fetched for one page go to
 * closeWith together with that page, while holders taken from the session are left out because
 * other pages use them too. The callbacks run long after the page function has returned, so they
 * capture pointers and shared pointers by value; the registry and the session must outlive the
 * pages.
 */
#include "automation_routes.h"

#include "app/routes/floor_plan_sources.h"
#include "app/routes/route_context.h"
#include "app/session_context.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/schedules/event_configuration_cubit.h"
#include "application/schedules/event_scenes_selection_cubit.h"
#include "application/schedules/schedule_details_cubit.h"
#include "application/schedules/schedule_overview_cubit.h"
#include "application/selection/selection_cubits.h"
#include "application/site_location/location_dialog_cubit.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "application/threshold_switches/threshold_switch_overview_cubit.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/automation/automation_overview_page.h"
#include "presentation/automation/event_configuration_page.h"
#include "presentation/automation/schedule_details_page.h"
#include "presentation/automation/sensor_selection_floor_plan_page.h"
#include "presentation/automation/threshold_switch_details_page.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/close_with.h"

#include <QPointer>

namespace orbilume::app {

using namespace presentation;
using core::ServiceRegistry;

// The schedule and the entry arrive by value and are moved on as the editor's parameters, so the
// caller's own objects stay as they were. Only the editor is fetched at once; the scene choice and
// the location dialog are fetched anew from the registry whenever their factory is called.
EventConfigurationSources eventConfigurationSources(ServiceRegistry &registry,
                                                    const SessionContext &session,
                                                    domain::Schedule schedule,
                                                    std::optional<domain::ScheduleEntry> entry)
{
    // The factories below capture this pointer by value, so they stay usable after this function
    // has returned, for as long as the registry exists.
    ServiceRegistry *services = &registry;
    return EventConfigurationSources{
        .editor = registry.getWithParams<application::EventConfigurationCubit, domain::Schedule,
                                         std::optional<domain::ScheduleEntry>>(std::move(schedule),
                                                                               std::move(entry)),
        .makeSceneChoice =
            [services](std::optional<domain::LightScene> selected) {
                // An empty optional is passed on as it is, so an event without a scene takes the
                // same path as one with a scene.
                return services->getWithParams<application::EventScenesSelectionCubit,
                                               std::optional<domain::LightScene>>(
                    std::move(selected));
            },
        .makeLocationDialog =
            [services] { return services->get<application::LocationDialogCubit>(); },
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
    };
}

// The details cubit is shared, not copied: a page that passes in its own cubit sees the same state
// as the selection built from this result.
SensorSelectionSources
sensorSelectionSources(ServiceRegistry &registry, const SessionContext &session,
                       std::shared_ptr<application::ThresholdSwitchDetailsCubit> details)
{
    ServiceRegistry *services = &registry;
    auto physicalDevices = session.holder<application::GetPhysicalDevicesCubit>();
    // Only a holder still in its initial state is told to load. In any other state the session's
    // holder is used as it stands, so opening the selection a second time starts no further read
    // from here.
    if (physicalDevices->state().kind == application::GetPhysicalDevicesState::Kind::initial) {
        // The read is detached, so the sources are returned without waiting for it to finish, and
        // the page must cope with devices that come later.
        core::detach(physicalDevices->getDevices(), QStringLiteral("sensor devices"));
    }
    // The floor plan is a factory, so its renderer sources are put together only when the floor
    // plan is asked for.
    return SensorSelectionSources{
        .details = std::move(details),
        .makeSheet = [services] { return services->get<application::SensorSelectionSheetCubit>(); },
        .physicalDevices = std::move(physicalDevices),
        .logicalDevices = session.holder<application::GetLogicalDevicesCubit>(),
        .groups = session.holder<application::GetGroupsCubit>(),
        .filter = session.structureFilter(),
        .filterSources = session.structureFilterSources(),
        .floorPlan = [services] { return floorPlanRendererSources(*services); },
    };
}

namespace {

/// Pushes `route` on the automation tab's stack of `page`.
void pushFrom(const std::shared_ptr<QPointer<QWidget>> &page, const PageRouteInfo &route)
{
    // The inner pointer is null until the page has been built and again once it is deleted. In
    // both cases, and when the page is in no stack, nothing is pushed.
    if (StackRouter *router = *page ? StackRouter::of(*page) : nullptr) {
        router->push(route);
    }
}

// The callbacks have to be in the sources before the page exists, yet they need the page to find
// its router. They therefore share an empty QPointer that is filled right after construction.
QWidget *automationOverviewPage(ServiceRegistry &registry, const SessionContext &session)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto shown = std::make_shared<QPointer<QWidget>>();
    const domain::FirmwareVersion &firmware = registry.get<domain::Orbilume>()->firmwareVersion();
    // An unknown version hides nothing.
    const std::optional<domain::FirmwareVersion> version =
        firmware.isInvalid() ? std::nullopt : std::optional(firmware);
    AutomationPageSources sources{
        .schedules =
            ScheduleTabSources{
                .schedules = registry.get<application::ScheduleOverviewCubit>(),
                .filter = session.structureFilter(),
                .openDetails =
                    [shown](domain::Schedule schedule) {
                        pushFrom(shown, ScheduleDetailsRoute(
                                            ScheduleDetailsRouteArgs{.schedule = schedule}));
                    },
            },
        .thresholdSwitches =
            ThresholdSwitchTabSources{
                .thresholdSwitches = registry.get<application::ThresholdSwitchOverviewCubit>(),
                .gatewayVersion = version,
                .openDetails =
                    [shown](domain::ThresholdSwitch thresholdSwitch) {
                        pushFrom(shown, ThresholdSwitchDetailsRoute(ThresholdSwitchDetailsRouteArgs{
                                            .thresholdSwitch = thresholdSwitch}));
                    },
            },
        .filter = session.structureFilterSources(),
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
    };
    // Both cubits are copied out here because the struct is moved into the page below and can't be
    // read afterwards.
    auto schedules = sources.schedules.schedules;
    auto switches = sources.thresholdSwitches.thresholdSwitches;
    auto *page = new AutomationOverviewPage(std::move(sources), *texts);
    *shown = page;
    // The structure filter is missing here on purpose: it comes from the session and has to go on
    // working after this page is gone.
    closeWith(page, schedules, switches);
    return page;
}

QWidget *scheduleDetailsPage(ServiceRegistry &registry, const SessionContext &session,
                             const ScheduleDetailsRouteArgs &args)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    ScheduleDetailsSources sources{
        .details = registry.getWithParams<application::ScheduleDetailsCubit, domain::Schedule>(
            args.schedule),
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
    };
    // Kept before the move, since closeWith still needs the cubit once the sources belong to the
    // page.
    auto details = sources.details;
    auto *page = new ScheduleDetailsPage(std::move(sources), *texts);
    closeWith(page, details);
    return page;
}

// The editor is the one holder that exists when the page opens, so it alone goes to closeWith.
// Scene choice and location dialog cubits come into being later, through the factories.
QWidget *eventConfigurationPage(ServiceRegistry &registry, const SessionContext &session,
                                const EventConfigurationRouteArgs &args)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    EventConfigurationSources sources =
        eventConfigurationSources(registry, session, args.schedule, args.entry);
    auto editor = sources.editor;
    auto *page = new EventConfigurationPage(std::move(sources), *texts);
    closeWith(page, editor);
    return page;
}

QWidget *thresholdSwitchDetailsPage(ServiceRegistry &registry, const SessionContext &session,
                                    const ThresholdSwitchDetailsRouteArgs &args)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    // Fetched before the sources because it is used twice: the sensor selection gets a copy of the
    // pointer, and closeWith gets the cubit again at the end.
    auto details =
        registry.getWithParams<application::ThresholdSwitchDetailsCubit, domain::ThresholdSwitch>(
            args.thresholdSwitch);
    // The callback below holds its own copy of the navigation, so it does not need the session
    // reference when it switches to the scenes page.
    auto navigation = session.navigation();
    ThresholdSwitchDetailsSources sources{
        .sensorSelection = sensorSelectionSources(registry, session, details),
        .selectedScenes = registry.get<application::SelectedScenesCubit>(),
        .scenes = session.holder<application::GetScenesCubit>(),
        .openScenes =
            [navigation] { navigation->navigateToPage(application::MenubarPageId::scenes); },
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
    };
    auto selected = sources.selectedScenes;
    auto *page = new ThresholdSwitchDetailsPage(std::move(sources), *texts);
    // The selected scenes belong to this page alone and close with it; the scene list next to them
    // is the session's and stays open.
    closeWith(page, details, selected);
    return page;
}

QWidget *sensorSelectionFloorPlanPage(ServiceRegistry &registry, const SessionContext &session,
                                      const SensorSelectionFloorPlanRouteArgs &args)
{
    // Without a details cubit there is nothing the chosen sensor could be written to, so no page
    // is built and the route's builder returns null.
    if (!args.detailsCubit) {
        return nullptr;
    }
    const auto texts = registry.get<l10n::AppLocalizations>();
    SensorSelectionSources sources = sensorSelectionSources(registry, session, args.detailsCubit);
    // No closeWith here: the details cubit came in with the route's arguments, and closing it
    // would end it for the details page that still uses it.
    return new SensorSelectionFloorPlanPage(std::move(sources), session.sources(),
                                            session.errorDialogs(), *texts);
}

} // namespace

// The lambdas copy the context, so the caller's object may go away after registration. Each asks
// for the current session when its page opens, not now; a session fetched here would still be used
// after the next login.
void addAutomationRoutes(RouteBuilders &builders, const RouteContext &context)
{
    ServiceRegistry *registry = context.registry;
    builders.add(AutomationOverviewRoute::name(), [registry, context](const PageRouteInfo &) {
        return automationOverviewPage(*registry, context.currentSession());
    });
    builders.add<ScheduleDetailsRoute>([registry, context](const ScheduleDetailsRouteArgs &args) {
        return scheduleDetailsPage(*registry, context.currentSession(), args);
    });
    builders.add<EventConfigurationRoute>(
        [registry, context](const EventConfigurationRouteArgs &args) {
            return eventConfigurationPage(*registry, context.currentSession(), args);
        });
    builders.add<ThresholdSwitchDetailsRoute>(
        [registry, context](const ThresholdSwitchDetailsRouteArgs &args) {
            return thresholdSwitchDetailsPage(*registry, context.currentSession(), args);
        });
    builders.add<SensorSelectionFloorPlanRoute>(
        [registry, context](const SensorSelectionFloorPlanRouteArgs &args) {
            return sensorSelectionFloorPlanPage(*registry, context.currentSession(), args);
        });
}

} // namespace orbilume::app
