#pragma once

#include "core/subscription.h"
#include "domain/building_structure/device_position.h"
#include "domain/devices/physical_device.h"
#include "domain/groups/group.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetGroupsCubit;
class GetPhysicalDevicesCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;

/// What the floor-plan view of the inputs page reads and where its taps lead.
struct InputFloorPlanSources
{
    std::shared_ptr<application::GetGroupsCubit> groups;
    std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices;
    StructureFilterSources structureFilter;
    FloorPlanRendererSources floorPlan;
    /// A light position opens the floor-plan details of its first group.
    std::function<void(domain::Group)> openGroup;
    /// A sensor or pushbutton position opens its device's input details.
    std::function<void(domain::AnyPhysicalDevice)> openInput;
    /// The create-group dialog that opens the new group on the plan.
    std::function<void()> createGroup;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// The inputs page as a floor plan ("floorPlanRenderer", group overview):
/// a tap on a light opens its group, one on a sensor or pushbutton its
/// input details; nothing is ever highlighted.
class InputOverviewFloorPlan : public QWidget
{
    Q_OBJECT

public:
    InputOverviewFloorPlan(InputFloorPlanSources sources, const l10n::AppLocalizations &texts,
                           QWidget *parent = nullptr);

    /// What a tap on the plan does; always answers an empty selection.
    std::optional<core::OrderedSet<QString>>
    handleFloorPlanEvent(const application::FloorPlanRenderEvent &event);

private:
    QCoro::Task<> openPosition(std::optional<domain::DevicePosition> position, QString firstId);
    void renderSubtitle();

    InputFloorPlanSources m_sources;
    QvAppBarTitle *m_title;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
