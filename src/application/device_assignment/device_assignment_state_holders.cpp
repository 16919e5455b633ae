/*
 * Registers how the device assignment holders are built. Each factory resolves its collaborators
 * from the registry it receives when it runs, not at registration, so the session's repositories
 * need not exist yet when this function is called. Two holders need nothing but services; the
 * other two also take a value from the caller.
 */
#include "device_assignment_state_holders.h"

#include "device_assignments_cubit.h"
#include "edit_device_position.h"

#include "application/building_structure/structure_notifier.h"
#include "application/device_assignment/device_assignment_sheet_cubit.h"
#include "application/device_assignment/remove_from_room_cubit.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/device_interfaces/device_interface_adapter.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"

namespace orbilume::application {

using core::ServiceRegistry;

void registerDeviceAssignmentStateHolders(ServiceRegistry &registry)
{
    // The named fields tie each service to its role, so the order in Dependencies matters for
    // compilation but services cannot be swapped unnoticed.
    registry.registerFactory<DeviceAssignmentsCubit>([](ServiceRegistry &r) {
        return std::make_shared<DeviceAssignmentsCubit>(DeviceAssignmentsCubit::Dependencies{
            .buildings = r.get<domain::BuildingRepository>(),
            .physicalDevices = r.get<domain::PhysicalDeviceRepository>(),
            .logicalDevices = r.get<domain::LogicalDeviceRepository>(),
            .virtualLights = r.get<domain::VirtualLightRepository>(),
            .interfaces = r.get<domain::DeviceInterfaceRepository>(),
            .adapter = r.get<domain::DeviceInterfaceAdapter>(),
            .structure = r.get<StructureNotifier>(),
        });
    });
    registry.registerFactory<EditDevicePosition>([](ServiceRegistry &r) {
        return std::make_shared<EditDevicePosition>(r.get<domain::BuildingRepository>());
    });
    // The caller supplies the position id; the unused second parameter is filled by
    // std::monostate. The id arrives by value and is moved on into the holder's state.
    registry.registerFactoryParam<DeviceAssignmentSheetCubit, QString>(
        [](ServiceRegistry &r, QString positionId, std::monostate) {
            return std::make_shared<DeviceAssignmentSheetCubit>(
                r.get<domain::BuildingRepository>(), r.get<domain::PhysicalDeviceRepository>(),
                r.get<domain::VirtualLightRepository>(), r.get<domain::LogicalDeviceRepository>(),
                std::move(positionId));
        });
    // The room is passed as a value, so the holder gets the room as it was at the request. Mind
    // the argument order: the building repository comes last here but first for the sheet above.
    registry.registerFactoryParam<RemoveFromRoomCubit, domain::Room>(
        [](ServiceRegistry &r, domain::Room room, std::monostate) {
            return std::make_shared<RemoveFromRoomCubit>(
                r.get<domain::PhysicalDeviceRepository>(), r.get<domain::VirtualLightRepository>(),
                r.get<domain::LogicalDeviceRepository>(), r.get<domain::BuildingRepository>(),
                std::move(room));
        });
}

} // namespace orbilume::application
