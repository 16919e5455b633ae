#pragma once

#include "scene_configurations.h"
#include "transfer_scene_configuration.h"

#include "core/lifetime.h"
#include "core/value_state_notifier.h"
#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>

namespace orbilume::domain {

class GroupAdapter;
class GroupRepository;
class LightSceneRepository;
class UpdateAnnouncer;

/// What saving a group's scene configuration answers.
struct SceneConfigurationResult
{
    LightScene scene;
    Group group;
    TransferSceneConfiguration transfer;
};

/// The domain service behind the scene-configuration screens. The three tabs
/// hand it their pending records while the user edits one group of one
/// scene; saving turns them into that group's light functions, and the
/// transfer copies exactly the changed values to other groups of the scene.
/// The state says whether any record is pending. Failures of the
/// repositories and the adapter reach the caller unchanged; pending records
/// then stay, so the user can save again.
class SceneConfigurationService : public core::ValueStateNotifier<bool>
{
public:
    SceneConfigurationService(std::shared_ptr<GroupAdapter> groupAdapter,
                              std::shared_ptr<GroupRepository> groupRepository,
                              std::shared_ptr<LightSceneRepository> lightSceneRepository,
                              std::shared_ptr<UpdateAnnouncer> announcer);

    /// Drops the pending records; the transfer bundle stays.
    void init();

    /// Each stores its pending record (absent: the tab is back at its start)
    /// and replaces only its own part of the transfer bundle.
    void updatePresenceDetectionConfiguration(
        std::optional<ScenePresenceDetectionConfiguration> configuration,
        std::optional<TransferPresenceDetectionConfiguration> transfer);
    void updateBrightnessConfiguration(std::optional<SceneBrightnessConfiguration> configuration,
                                       std::optional<TransferBrightnessConfiguration> transfer);
    void updateColorTemperatureConfiguration(
        std::optional<SceneColorTemperatureConfiguration> configuration,
        std::optional<TransferColorTempConfiguration> transfer);

    void clearTemporaryTransferSceneConfiguration() { m_transfer = {}; }
    const TransferSceneConfiguration &transferSceneConfiguration() const { return m_transfer; }

    /// The measured value and the target of the group's daylight regulation.
    QCoro::Task<std::pair<int, int>> getCurrentSensorValue(Group group);
    /// The group's light-sensor value as target, 1000 when it has none.
    QCoro::Task<BaseTargetValue> getBaseTargetValueOfGroup(Group group);

    /// Writes the pending records as the group's functions in the scene,
    /// refreshes the group's sensor value, announces the re-read scene and
    /// group, drops the pending records and answers the re-read values.
    QCoro::Task<SceneConfigurationResult> updateConfiguration(Group group, LightScene scene);
    /// Copies the changed values of the bundle into the scene's scenarios of
    /// the target groups (each keeps everything else), writes and announces
    /// as above, then empties the bundle.
    QCoro::Task<> transferConfigurationToOtherGroups(LightScene scene, Group currentGroup,
                                                     core::OrderedSet<Group> targetGroups);

private:
    struct Reloaded
    {
        core::OrderedSet<LightScene> scenes;
        core::OrderedSet<Group> groups;
    };

    bool hasPendingConfiguration() const;
    QCoro::Task<Reloaded> writeAndReload(LightScene scene, core::OrderedSet<Group> groups);

    std::shared_ptr<GroupAdapter> m_groupAdapter;
    std::shared_ptr<GroupRepository> m_groupRepository;
    std::shared_ptr<LightSceneRepository> m_lightSceneRepository;
    std::shared_ptr<UpdateAnnouncer> m_announcer;
    std::optional<ScenePresenceDetectionConfiguration> m_presence;
    std::optional<SceneBrightnessConfiguration> m_brightness;
    std::optional<SceneColorTemperatureConfiguration> m_colorTemperature;
    TransferSceneConfiguration m_transfer;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
