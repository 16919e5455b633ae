#pragma once

#include "core/async_mutex.h"
#include "core/event_bus.h"
#include "core/ordered_map.h"
#include "core/state_holder.h"
#include "domain/scenes/light_scene_repository.h"

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::application {

/// The scene groups of the scenes page with the names of their scenes, the
/// selection and its action sheet. `failure` holds the error of the last
/// refused action until the next action starts.
struct SceneGroupsOverviewState
{
    /// Sorted by name.
    std::vector<domain::SceneGroup> sceneGroups = {};
    core::OrderedSet<domain::SceneGroup> selectedSceneGroups = {};
    /// Scene-group id to the names of the scenes it calls.
    core::OrderedMap<QString, core::OrderedSet<QString>> sceneNames = {};
    bool isSelectionActive = false;
    bool bottomSheetActive = false;
    std::optional<domain::DomainError> failure = std::nullopt;

    bool operator==(const SceneGroupsOverviewState &) const = default;
};

/// Lists, creates, calls, deletes and sets the default scene groups. It
/// reloads after its own actions and whenever scene groups were written
/// elsewhere (`UpdateFinished<SceneGroup>` on the bus); the scenes page loads
/// it first.
class SceneGroupsOverviewCubit : public core::StateHolder<SceneGroupsOverviewState>
{
public:
    SceneGroupsOverviewCubit(std::shared_ptr<domain::LightSceneRepository> repository,
                             std::shared_ptr<domain::LightSceneAdapter> adapter,
                             core::EventBus &bus);

    /// Reads the scene groups and their scenes' names; loads run one at a
    /// time, in the order they were asked for.
    QCoro::Task<> loadSceneGroups();
    /// An empty scene group; an invalid name is refused before anything is written.
    QCoro::Task<> createSceneGroup(QString name);
    /// Calls the selected scene groups one after another.
    QCoro::Task<> triggerSceneGroups();
    /// Every default scene (of any kind) stops being default, then the
    /// selected scene groups become default.
    QCoro::Task<> setDefaults();
    QCoro::Task<> deleteSceneGroups(std::vector<domain::SceneGroup> sceneGroups);

    /// Toggles one scene group. Selection mode follows the selection as it
    /// was before the toggle, so it starts at the second scene group.
    void toggleSceneGroupSelection(const domain::SceneGroup &sceneGroup);
    /// Empties the selection; selection mode stays.
    void clearSelection();
    void setBottomSheetState(bool active);

private:
    void publishFailure(std::optional<domain::DomainError> failure);

    std::shared_ptr<domain::LightSceneRepository> m_repository;
    std::shared_ptr<domain::LightSceneAdapter> m_adapter;
    // The bus is a root-scope singleton that outlives every state holder.
    core::EventBus &m_bus;
    // Loads one after another: an earlier read never lands after a later one.
    core::AsyncMutex m_loading;
};

} // namespace orbilume::application
