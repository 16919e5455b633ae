/*
 * Registers the builders of three device pages: the line overview, the details of a line and the
 * device assignment. Each time a builder runs, it takes the shared holders from the session that
 * is current at that moment and the remaining objects from the registry. The overview and details
 * pages navigate through callbacks that need the finished widget, so their builders create an
 * empty shared pointer, let the callbacks capture it and fill it once the page exists. A callback
 * then finds the page's stack and pushes or pops there.
 */
#include "device_routes.h"

#include "route_context.h"

#include "app/routes/floor_plan_sources.h"
#include "app/session_context.h"
#include "application/building_structure/room_details_cubit.h"
#include "application/device_assignment/device_assignment_sheet_cubit.h"
#include "application/device_assignment/device_assignments_cubit.h"
#include "application/device_assignment/edit_device_position.h"
#include "application/device_assignment/remove_from_room_cubit.h"
#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "application/device_management/delete_devices_cubit.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
#include "presentation/device_assignment/device_assignments_page.h"
#include "presentation/devices/device_interface_details_page.h"
#include "presentation/devices/device_interface_overview_page.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"

#include <QPointer>

namespace orbilume::app {

using namespace presentation;

namespace {

/// The session's page frame around a page's app bar and body.
std::function<QWidget *(QvPageContainerOptions)> frameOf(const SessionContext &session,
                                                         const l10n::AppLocalizations &texts)
{
    // The returned function keeps both references, so the session and the texts have to outlive
    // its last call. Each call makes a new container.
    return [&session, &texts](QvPageContainerOptions options) {
        return new QvPageContainer(std::move(options), session.sources(), session.errorDialogs(),
                                   texts);
    };
}

// Without a registered gateway the answer is false, so the details page is still built, as
// non-premium.
bool isPremium(core::ServiceRegistry &registry)
{
    const auto gateway = registry.getOrNull<domain::Orbilume>();
    return gateway && gateway->features().contains(domain::OrbilumeFeature::premium);
}

/// Pushes on the stack of the tab that shows `page`.
void pushFrom(const QPointer<QWidget> &page, const PageRouteInfo &route)
{
    // The page may be gone by the time a callback runs; the QPointer is then null and nothing is
    // pushed. A page that stands on no stack is passed over in the same way.
    if (page) {
        if (StackRouter *stack = StackRouter::of(page)) {
            stack->push(route);
        }
    }
}

} // namespace

QWidget *buildDeviceAssignmentsPage(core::ServiceRegistry &registry, const SessionContext &session,
                                    const DeviceAssignmentsRouteArgs &args)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    // The factories below can run after this function has returned, so they copy this pointer; the
    // registry has to live at least as long as the page.
    core::ServiceRegistry *services = &registry;
    // Plain members are fetched now, once per page, while those set to lambdas ask the registry at
    // each call. The clock and the error dialogs go in as bare pointers, which do not keep their
    // objects alive.
    DeviceAssignmentsSources sources{
        .deviceInterfaceSelected = args.deviceInterfaceSelected,
        .deviceInterfaceId = args.deviceInterfaceId,
        .assignments = registry.get<application::DeviceAssignmentsCubit>(),
        .events = registry.get<application::EventManagementCubit>(),
        .interfaces = session.holder<application::GetDeviceInterfaceCubit>(),
        .identify = session.holder<application::IdentifyDevicesCubit>(),
        .commands = session.holder<application::DeviceInterfaceManagementBloc>(),
        .clock = registry.get<core::Clock>().get(),
        .filter = session.structureFilterSources(),
        .floorPlan = [services] { return floorPlanRendererSources(*services); },
        .roomDetails = [services] { return services->get<application::RoomDetailsCubit>(); },
        .removeFromRoom =
            [services](domain::Room room) {
                // The room travels as a parameter of the request, so the factory itself is tied to
                // no room and serves one after another.
                return services->getWithParams<application::RemoveFromRoomCubit, domain::Room>(
                    std::move(room));
            },
        .positionSheet =
            [services](QString id) {
                return services->getWithParams<application::DeviceAssignmentSheetCubit, QString>(
                    std::move(id));
            },
        .makeEvents = [services] { return services->get<application::EventManagementCubit>(); },
        .editDevicePosition =
            [services] { return services->get<application::EditDevicePosition>(); },
        .page = session.sources(),
        .errorDialogs = &session.errorDialogs(),
    };
    return new DeviceAssignmentsPage(std::move(sources), *texts);
}

void addDeviceRoutes(RouteBuilders &builders, const RouteContext &context)
{
    builders.add(
        DeviceInterfaceOverviewRoute::name(), [context](const PageRouteInfo &) -> QWidget * {
            core::ServiceRegistry &registry = *context.registry;
            const auto texts = registry.get<l10n::AppLocalizations>();
            const SessionContext &session = context.currentSession();
            // The page needs its callback at construction and the callback needs the page. Both
            // share this holder, which stays empty until the assignment after the constructor; a
            // QPointer captured by value would remain null.
            auto page = std::make_shared<QPointer<QWidget>>();
            auto *overview = new DeviceInterfaceOverviewPage(
                DeviceInterfaceOverviewPage::Holders{
                    session.holder<application::GetDeviceInterfaceCubit>(),
                    session.holder<application::DeviceInterfaceManagementBloc>(),
                    session.holder<application::GatewayUpdateCubit>(),
                    session.holder<application::GetPhysicalDevicesCubit>(),
                    session.navigation(),
                },
                [page](std::optional<domain::DeviceInterface> line,
                       std::optional<domain::AnyPhysicalDevice> device) {
                    // Stays null when no device was chosen, which the details builder turns back
                    // into an empty optional. A chosen device is unwrapped twice, from the
                    // optional and from its handle, and copied, so the route arguments own their
                    // object.
                    std::shared_ptr<const domain::PhysicalDevice> shown;
                    if (device) {
                        shown = std::make_shared<const domain::PhysicalDevice>(**device);
                    }
                    pushFrom(*page, DeviceInterfaceDetailsRoute({.selectedInterface = line,
                                                                 .selectedPhysicalDevice = shown}));
                },
                frameOf(context.currentSession(), *texts), *texts);
            *page = overview;
            return overview;
        });
    builders.add<DeviceInterfaceDetailsRoute>(
        [context](const DeviceInterfaceDetailsRouteArgs &args) -> QWidget * {
            core::ServiceRegistry &registry = *context.registry;
            const auto texts = registry.get<l10n::AppLocalizations>();
            std::optional<domain::AnyPhysicalDevice> device;
            if (args.selectedPhysicalDevice) {
                // Reverses the conversion made when the overview pushed this route: the route
                // carries a shared pointer, the page takes the handle.
                device = domain::AnyPhysicalDevice(*args.selectedPhysicalDevice);
            }
            auto page = std::make_shared<QPointer<QWidget>>();
            DeviceInterfaceDetailsPage::Navigation navigation{
                .back =
                    [page] {
                        if (*page) {
                            if (StackRouter *stack = StackRouter::of(*page)) {
                                stack->pop();
                            }
                        }
                    },
                .deviceAssignment =
                    [page](QString id) {
                        // The flag is set together with the id because
                        // buildDeviceAssignmentsPage() copies both as they are and derives neither
                        // from the other.
                        pushFrom(*page, DeviceAssignmentsRoute({.deviceInterfaceSelected = true,
                                                                .deviceInterfaceId = id}));
                    },
                .overview =
                    [page] {
                        if (*page) {
                            if (StackRouter *stack = StackRouter::of(*page)) {
                                // Goes to the bottom of the stack and not one step back: with
                                // root, A and details on it, this ends at root, where the back
                                // callback would end at A.
                                stack->popUntilRoot();
                            }
                        }
                    },
            };
            const SessionContext &session = context.currentSession();
            auto *details = new DeviceInterfaceDetailsPage(
                DeviceInterfaceDetailsPage::Holders{
                    session.holder<application::GetDeviceInterfaceCubit>(),
                    session.holder<application::DeviceInterfaceManagementBloc>(),
                    session.holder<application::GetPhysicalDevicesCubit>(),
                    session.holder<application::GetLogicalDevicesCubit>(),
                    registry.get<application::DeleteDevicesCubit>(),
                    registry.get<core::Clock>().get(),
                },
                isPremium(registry), args.selectedInterface, device, std::move(navigation),
                frameOf(context.currentSession(), *texts), *texts);
            *page = details;
            return details;
        });
    // The context is captured by value, so the builder stays usable after this function returns,
    // and currentSession() is asked again for each page.
    builders.add<DeviceAssignmentsRoute>([context](const DeviceAssignmentsRouteArgs &args) {
        return buildDeviceAssignmentsPage(*context.registry, context.currentSession(), args);
    });
}

} // namespace orbilume::app
