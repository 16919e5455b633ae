#pragma once

#include "floor_plan_details_sheet_state.h"

#include "application/floor_plan/floor_plan_render_event.h"
#include "core/factory_params.h"
#include "core/state_holder.h"

#include <memory>

namespace orbilume::domain {
class BuildingRepository;
class GroupRepository;
class GroupService;
class LogicalDeviceRepository;
class PhysicalDeviceRepository;
class VirtualLightRepository;
} // namespace orbilume::domain

namespace orbilume::application {

class StructureNotifier;

/// The sheet over a group's floor plan: the group's devices, the positions
/// picked on the plan and the sensor functions ticked, written to the group
/// at once by `applyChanges` (adding before removing). Only a colour change
/// of the group elsewhere reaches the sheet.
class FloorPlanDetailsSheetCubit : public core::StateHolder<FloorPlanDetailsSheetState>
{
public:
    using FactoryParams = core::FactoryParams<domain::Group>;

    struct Collaborators
    {
        std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices;
        std::shared_ptr<domain::VirtualLightRepository> virtualLights;
        std::shared_ptr<domain::BuildingRepository> buildings;
        std::shared_ptr<domain::GroupService> groupService;
        std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices;
        std::shared_ptr<domain::GroupRepository> groups;
        std::shared_ptr<StructureNotifier> structure;
    };

    FloorPlanDetailsSheetCubit(Collaborators with, domain::Group group);

    void expansionStateChanged(bool isExpanded);
    /// Clears the plan selection and the pending changes; switching on
    /// (not by a tap on the plan) reloads the group's devices.
    void switchSelectionState(bool active, core::OrderedSet<QString> selectedIds = {},
                              bool activatedByFloorPlanTap = false);
    /// The ids for the renderer to select.
    core::OrderedSet<QString> handleFloorPlanEvent(const FloorPlanRenderEvent &event);
    void checkBoxTapped(const domain::AnyLogicalDevice &device, bool ticked);
    /// Toggles the sensor's highlight on the plan.
    void identifySensor(const domain::AnyPhysicalDevice &device);
    /// Writes the pending changes; a failure is passed on and leaves the
    /// selection mode with its pending changes.
    QCoro::Task<> applyChanges();

private:
    QCoro::Task<> fetchDevices(domain::Group group, bool isInitialLoad);
    QCoro::Task<> sortAndEmitSelectedDevices(bool loadAfterwards);
    QCoro::Task<> delayedMultiSelection(core::OrderedSet<QString> ids);
    QCoro::Task<FloorPlanDetailsSheetState::Devices>
    physicalAndVirtualDevices(core::OrderedSet<QString> ids);
    void onGroupUpdate(const core::OrderedSet<domain::Group> &groups);
    /// For each sensor the first position in its room that holds its first function.
    core::OrderedSet<QString>
    devicePositionIdsOf(const FloorPlanDetailsSheetState::Devices &sensors) const;

    Collaborators m_with;
};

} // namespace orbilume::application
