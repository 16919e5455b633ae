#pragma once

#include "domain/groups/group.h"
#include "domain/orbilume_system/firmware_version.h"
#include "domain/scenes/light_scene.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::core {
class Clock;
}
namespace orbilume::application {
class AssignGroupsCubit;
class AssignGroupsToSceneCubit;
class AssignedGroupsHandler;
class GetGroupsCubit;
class GetScenesCubit;
class GroupParametersBloc;
class GroupSceneSettingsCubit;
class SceneBrightnessCubit;
class SceneColorTemperatureCubit;
class SceneConfigurationCubit;
class SceneGroupDetailsCubit;
class SceneGroupsOverviewCubit;
class SceneManagementCubit;
class ScenePreferences;
class ScenePresenceDetectionCubit;
class SelectedGroupsCubit;
class SelectedScenesCubit;
class TransferSceneConfigurationCubit;
struct AssignGroupsState;
} // namespace orbilume::application

namespace orbilume::presentation {

class PageContainerSources;
class QvConnectionErrorDialogs;
struct FloorPlanRendererSources;

/// What every page of the scenes tab takes from the session: the holders
/// the tab's pages share (the scene and group lists, the scene writes, the
/// group assignment, the structure filter), the makers of the holders a
/// page owns and closes, and the page frame's sources.
struct SceneScreenSources
{
    template<typename Holder, typename... Args>
    using Maker = std::function<std::shared_ptr<Holder>(Args...)>;

    std::shared_ptr<application::GetScenesCubit> scenes;
    std::shared_ptr<application::SceneManagementCubit> management;
    std::shared_ptr<application::AssignGroupsToSceneCubit> assignment;
    std::shared_ptr<application::GetGroupsCubit> groups;
    std::shared_ptr<application::AssignedGroupsHandler> assignedGroups;
    std::shared_ptr<application::ScenePreferences> preferences;
    StructureFilterSources filter;

    Maker<application::SelectedScenesCubit> makeSceneSelection;
    Maker<application::SelectedGroupsCubit> makeGroupSelection;
    Maker<application::GroupSceneSettingsCubit> makeGroupSceneSettings;
    Maker<application::AssignGroupsCubit, application::AssignGroupsState> makeAssignGroups;
    Maker<application::SceneGroupsOverviewCubit> makeSceneGroupsOverview;
    Maker<application::SceneGroupDetailsCubit, domain::SceneGroup> makeSceneGroupDetails;
    Maker<application::SceneConfigurationCubit, domain::LightScene, domain::Group>
        makeConfiguration;
    Maker<application::TransferSceneConfigurationCubit, domain::LightScene, domain::Group>
        makeTransfer;
    Maker<application::ScenePresenceDetectionCubit, domain::LightScene, domain::Group> makePresence;
    Maker<application::SceneBrightnessCubit, domain::LightScene, domain::Group> makeBrightness;
    Maker<application::SceneColorTemperatureCubit, domain::LightScene, domain::Group>
        makeColorTemperature;
    /// The session's switching holder, for the live preview of the lights.
    Maker<application::GroupParametersBloc> groupParameters;

    std::function<FloorPlanRendererSources()> floorPlan;
    /// The connected gateway's firmware, when known.
    std::function<std::optional<domain::FirmwareVersion>()> gatewayFirmware;
    /// The "Create" buttons of the empty pickers lead to these tabs.
    std::function<void()> openInputsTab;
    std::function<void()> openScenesTab;

    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
    core::Clock *clock = nullptr;
};

} // namespace orbilume::presentation
