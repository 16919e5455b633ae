#pragma once

#include "floor_plan_service.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::domain {
class BuildingRepository;
class Group;
class GroupRepository;
class LogicalDeviceRepository;
class PhysicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

class StructureNotifier;

/// The floor-plan service of a session: follows the floor that the shared
/// structure state names, the building, the devices and the groups, and
/// marks the devices whose physical device reports a fault.
class LoggedInFloorPlanService : public FloorPlanService
{
public:
    LoggedInFloorPlanService(std::shared_ptr<domain::BuildingRepository> buildings,
                             std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
                             std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
                             std::shared_ptr<domain::GroupRepository> groups,
                             std::shared_ptr<StructureNotifier> structure);
    ~LoggedInFloorPlanService() override;

protected:
    FloorPlanDeviceMap devicesAt(const FloorPlanPositionMap &positions) const override;
    FloorPlanGroupMap groupsOf(const FloorPlanDeviceMap &devices) const override;

private:
    static FloorPlanGroup createGroup(const domain::Group &group);

    void updateRooms(const QString &floorId);
    void onRooms(const std::vector<domain::Room> &rooms);
    QCoro::Task<> checkForErrors();

    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
    std::shared_ptr<domain::PhysicalDeviceRepository> m_physicalDevices;
    std::shared_ptr<domain::GroupRepository> m_groupRepository;
    std::shared_ptr<StructureNotifier> m_structure;
    FloorPlanGroupMap m_groups;
    /// The building of the selected floor when it was last looked up, so
    /// that its removal still reaches the plan.
    QString m_buildingId;
    std::optional<QString> m_floorShownAtStart;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::application
