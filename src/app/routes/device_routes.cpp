#include "device_routes.h"

#include "route_context.h"

#include "app/session_context.h"
#include "application/light_management/device_interfaces_management/device_interface_management_bloc.h"
#include "application/light_management/device_interfaces_management/gateway_update_cubit.h"
#include "application/light_management/device_interfaces_management/get_device_interface_cubit.h"
#include "application/light_management/device_management/delete_devices_cubit.h"
#include "application/light_management/device_management/get_logical_devices_cubit.h"
#include "application/light_management/device_management/get_physical_devices_cubit.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "l10n/app_localizations.h"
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
    return [&session, &texts](QvPageContainerOptions options) {
        return new QvPageContainer(std::move(options), session.sources(), session.errorDialogs(),
                                   texts);
    };
}

bool isPremium(core::ServiceRegistry &registry)
{
    const auto gateway = registry.getOrNull<domain::Orbilume>();
    return gateway && gateway->features().contains(domain::OrbilumeFeature::premium);
}

/// Pushes on the stack of the tab that shows `page`.
void pushFrom(const QPointer<QWidget> &page, const PageRouteInfo &route)
{
    if (page) {
        if (StackRouter *stack = StackRouter::of(page)) {
            stack->push(route);
        }
    }
}

} // namespace

void addDeviceRoutes(RouteBuilders &builders, const RouteContext &context)
{
    builders.add(
        DeviceInterfaceOverviewRoute::name(), [context](const PageRouteInfo &) -> QWidget * {
            core::ServiceRegistry &registry = *context.registry;
            const auto texts = registry.get<l10n::AppLocalizations>();
            auto page = std::make_shared<QPointer<QWidget>>();
            auto *overview = new DeviceInterfaceOverviewPage(
                DeviceInterfaceOverviewPage::Holders{
                    registry.get<application::GetDeviceInterfaceCubit>(),
                    registry.get<application::DeviceInterfaceManagementBloc>(),
                    registry.get<application::GatewayUpdateCubit>(),
                    registry.get<application::GetPhysicalDevicesCubit>(),
                },
                [page](domain::DeviceInterface line) {
                    pushFrom(*page, DeviceInterfaceDetailsRoute({.selectedInterface = line}));
                },
                frameOf(context.currentSession(), *texts), *texts);
            *page = overview;
            return overview;
        });
    builders.add(
        DeviceInterfaceDetailsRoute::name(), [context](const PageRouteInfo &route) -> QWidget * {
            core::ServiceRegistry &registry = *context.registry;
            const auto texts = registry.get<l10n::AppLocalizations>();
            const auto *args = route.args<DeviceInterfaceDetailsRouteArgs>();
            std::optional<domain::AnyPhysicalDevice> device;
            if (args && args->selectedPhysicalDevice) {
                device = domain::AnyPhysicalDevice(*args->selectedPhysicalDevice);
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
                        pushFrom(*page, DeviceAssignmentsRoute({.deviceInterfaceSelected = true,
                                                                .deviceInterfaceId = id}));
                    },
                .overview =
                    [page] {
                        if (*page) {
                            if (StackRouter *stack = StackRouter::of(*page)) {
                                stack->popUntilRoot();
                            }
                        }
                    },
            };
            auto *details = new DeviceInterfaceDetailsPage(
                DeviceInterfaceDetailsPage::Holders{
                    registry.get<application::GetDeviceInterfaceCubit>(),
                    registry.get<application::DeviceInterfaceManagementBloc>(),
                    registry.get<application::GetPhysicalDevicesCubit>(),
                    registry.get<application::GetLogicalDevicesCubit>(),
                    registry.get<application::DeleteDevicesCubit>(),
                },
                isPremium(registry), args ? args->selectedInterface : std::nullopt, device,
                std::move(navigation), frameOf(context.currentSession(), *texts), *texts);
            *page = details;
            return details;
        });
}

} // namespace orbilume::app
