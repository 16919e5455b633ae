#pragma once

#include "domain/devices/physical_device.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::application {
class GetGroupsCubit;
class GetLogicalDevicesCubit;
class GetPhysicalDevicesCubit;
class SensorSelectionSheetCubit;
class StructureFilterCubit;
class ThresholdSwitchDetailsCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What both forms of the light-sensor selection work with: the details
/// page's holder that takes every choice, the session's device, group and
/// filter holders, and a maker of the selection's own holder.
struct SensorSelectionSources
{
    std::shared_ptr<application::ThresholdSwitchDetailsCubit> details;
    std::function<std::shared_ptr<application::SensorSelectionSheetCubit>()> makeSheet;
    std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices;
    std::shared_ptr<application::GetLogicalDevicesCubit> logicalDevices;
    std::shared_ptr<application::GetGroupsCubit> groups;
    std::shared_ptr<application::StructureFilterCubit> filter;
    StructureFilterSources filterSources;
    /// The floor-plan view's sources, made when the floor-plan page opens.
    std::function<FloorPlanRendererSources()> floorPlan;
};

/// Offers the loaded basic sensors that pass the structure filter to `sheet`
/// and, when the twilight switch has a sensor, chooses it there; answers
/// whether any device is offered.
bool offerSensors(const SensorSelectionSources &sources,
                  application::SensorSelectionSheetCubit &sheet);

} // namespace orbilume::presentation
