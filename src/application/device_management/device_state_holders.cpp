/*
 * Tells the service registry how to build the state holders for lines and devices. The lambdas
 * fetch the repositories, adapters, bus and clock from the registry they are handed, at the time a
 * holder is built and not at registration. The holders get no links to one another here; they
 * share repositories and the event bus, over which an update made by one can cause another to read
 * again.
 */
#include "device_state_holders.h"

#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "application/device_management/delete_devices_cubit.h"
#include "application/device_management/get_device_count_cubit.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/device_interfaces/device_interface_adapter.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/logical_device_adapter.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/orbilume_system/orbilume.h"

namespace orbilume::application {

using core::ServiceRegistry;

void registerDeviceStateHolders(ServiceRegistry &registry)
{
    // The bus and the clock are root-scope singletons; the registry
    // outlives every session.
    // The session root makes one of each holder the screens share and closes
    // it with the session; only the identify holder is one per scope.
    registry.registerFactory<GetDeviceInterfaceCubit>([](ServiceRegistry &r) {
        // The dependencies go in by name; the bus is handed over as a plain pointer, which gives
        // the holder no share in its ownership.
        return std::make_shared<GetDeviceInterfaceCubit>(GetDeviceInterfaceCubit::Dependencies{
            .interfaces = r.get<domain::DeviceInterfaceRepository>(),
            .adapter = r.get<domain::DeviceInterfaceAdapter>(),
            .buildings = r.get<domain::BuildingRepository>(),
            .physicalDevices = r.get<domain::PhysicalDeviceRepository>(),
            .virtualLights = r.get<domain::VirtualLightRepository>(),
            .bus = r.get<core::EventBus>().get(),
        });
    });
    registry.registerFactory<DeviceInterfaceManagementBloc>([](ServiceRegistry &r) {
        return std::make_shared<DeviceInterfaceManagementBloc>(
            r.get<domain::DeviceInterfaceRepository>(), r.get<domain::DeviceInterfaceAdapter>(),
            *r.get<core::EventBus>(), *r.get<core::Clock>());
    });
    registry.registerFactory<GatewayUpdateCubit>([](ServiceRegistry &r) {
        // The registry is captured and not the gateway, so the gateway is looked up at each call
        // of the lambda and one registered after the holder was built is still found.
        ServiceRegistry *services = &r;
        return std::make_shared<GatewayUpdateCubit>(
            r.get<domain::DeviceInterfaceAdapter>(), *r.get<core::EventBus>(), [services] {
                // With no gateway registered the answer is false, the same as for a gateway
                // without the premium feature.
                const auto gateway = services->getOrNull<domain::Orbilume>();
                return gateway && gateway->features().contains(domain::OrbilumeFeature::premium);
            });
    });
    registry.registerFactory<GetPhysicalDevicesCubit>([](ServiceRegistry &r) {
        // Two repositories are needed because the lights in the list come from both, physical ones
        // and virtual ones.
        return std::make_shared<GetPhysicalDevicesCubit>(r.get<domain::PhysicalDeviceRepository>(),
                                                         r.get<domain::VirtualLightRepository>(),
                                                         *r.get<core::EventBus>());
    });
    registry.registerFactory<GetLogicalDevicesCubit>([](ServiceRegistry &r) {
        return std::make_shared<GetLogicalDevicesCubit>(r.get<domain::LogicalDeviceRepository>(),
                                                        *r.get<core::EventBus>());
    });
    // A single instance matters here: the holder keeps the timers of the identifying devices and a
    // mutex, and a second instance would neither see those timers nor wait for that mutex.
    registry.registerLazySingleton<IdentifyDevicesCubit>([](ServiceRegistry &r) {
        return std::make_shared<IdentifyDevicesCubit>(
            r.get<domain::LogicalDeviceAdapter>(), r.get<domain::LogicalDeviceRepository>(),
            *r.get<core::EventBus>(), *r.get<core::Clock>());
    });
    registry.registerFactory<DeleteDevicesCubit>([](ServiceRegistry &r) {
        // The holder stores plain references to the bus and the clock. The shared pointers
        // returned by these calls end with the statement, so the registry has to keep both objects
        // alive.
        return std::make_shared<DeleteDevicesCubit>(
            r.get<domain::PhysicalDeviceRepository>(), r.get<domain::GroupRepository>(),
            r.get<domain::BuildingRepository>(), *r.get<core::EventBus>(), *r.get<core::Clock>());
    });
    registry.registerFactory<GetDeviceCountCubit>([](ServiceRegistry &r) {
        // The bus only triggers recounts after finished updates; the first count has to be asked
        // for through getDeviceCount().
        return std::make_shared<GetDeviceCountCubit>(r.get<domain::PhysicalDeviceRepository>(),
                                                     *r.get<core::EventBus>());
    });
}

} // namespace orbilume::application
