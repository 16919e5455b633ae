/*
 * Resolves a floor-plan tap in steps: position, first logical device, physical device and groups,
 * then the choice of what to open. A fault takes precedence over a group, so a faulty light opens
 * its fault and not the group control. The result is returned to the caller; the held bool state
 * is not touched.
 */
#include "dashboard_floor_plan_cubit.h"

#include "domain/building_structure/building_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group_repository.h"

namespace orbilume::application {

DashboardFloorPlanCubit::DashboardFloorPlanCubit(
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<domain::GroupRepository> groups,
    std::shared_ptr<domain::PhysicalDeviceRepository> devices)
    : StateHolder(false)
    , m_buildings(std::move(buildings))
    , m_groups(std::move(groups))
    , m_devices(std::move(devices))
{}

QCoro::Task<DashboardFloorPlanTap>
DashboardFloorPlanCubit::handleFloorPlanTapEvent(QString devicePositionId)
{
    // The repositories are held here, so the work may finish after the holder is gone.
    auto buildings = m_buildings;
    auto groups = m_groups;
    auto devices = m_devices;
    const std::optional<domain::DevicePosition> position =
        buildings->getDevicePositionById(devicePositionId);
    // An unknown position and one without devices end here, which also makes the call to first()
    // below valid. Further devices on the same position do not influence the result.
    if (!position || position->deviceIds().empty()) {
        co_return DashboardFloorPlanTap(NothingToOpen{});
    }
    const QString deviceId = position->deviceIds().first();
    auto findingDevices = devices->findByLogicalDeviceIds({deviceId});
    const core::OrderedSet<domain::AnyPhysicalDevice> found = co_await findingDevices;
    auto findingGroups = groups->findByDeviceId(deviceId);
    const core::OrderedSet<domain::Group> deviceGroups = co_await findingGroups;
    if (found.empty()) {
        co_return DashboardFloorPlanTap(NothingToOpen{});
    }
    // The reference points into the local set `found`, which lives in the coroutine's frame until
    // the return.
    const domain::AnyPhysicalDevice &device = found.first();
    if (device->status() != domain::DeviceStatus::ok) {
        co_return DashboardFloorPlanTap(device);
    }
    // A light that works but has no group falls through to NothingToOpen, as does a working device
    // of another type.
    if (device->type() == domain::DeviceType::light && !deviceGroups.empty()) {
        co_return DashboardFloorPlanTap(deviceGroups.first());
    }
    co_return DashboardFloorPlanTap(NothingToOpen{});
}

} // namespace orbilume::application
