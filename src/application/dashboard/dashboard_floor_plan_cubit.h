#pragma once

#include "core/state_holder.h"
#include "domain/devices/physical_device.h"
#include "domain/groups/group.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <utility> // before the core headers, which use std::exchange
#include <variant>

namespace orbilume::domain {
class BuildingRepository;
class GroupRepository;
class PhysicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// A tap that opens nothing.
struct NothingToOpen
{
    bool operator==(const NothingToOpen &) const = default;
};

/// What a tap on the dashboard's floor plan means: nothing, the control of
/// a group, or the fault of a device. (Not `std::monostate`: a task's
/// promise keeps its result in a variant whose empty case that would hit.)
using DashboardFloorPlanTap = std::variant<NothingToOpen, domain::Group, domain::AnyPhysicalDevice>;

/// Decides what a tap on a device position of the dashboard's floor plan
/// opens. Its state never changes; it exists for its one operation.
class DashboardFloorPlanCubit : public core::StateHolder<bool>
{
public:
    DashboardFloorPlanCubit(std::shared_ptr<domain::BuildingRepository> buildings,
                            std::shared_ptr<domain::GroupRepository> groups,
                            std::shared_ptr<domain::PhysicalDeviceRepository> devices);

    /// A device that reports a fault; else, for a light in a group, its
    /// first group; else nothing.
    QCoro::Task<DashboardFloorPlanTap> handleFloorPlanTapEvent(QString devicePositionId);

private:
    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::GroupRepository> m_groups;
    std::shared_ptr<domain::PhysicalDeviceRepository> m_devices;
};

} // namespace orbilume::application
