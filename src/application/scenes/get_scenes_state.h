#pragma once

#include "core/ordered_set.h"
#include "domain/domain_error.h"
#include "domain/scenes/light_scene.h"

#include <optional>

namespace orbilume::application {

/// One entry of the scene list: the scene and whether an update touching it
/// runs (from its start until the scene has been read again).
struct SceneState
{
    domain::LightScene scene;
    bool isUpdating = false;

    bool operator==(const SceneState &) const = default;
    /// By the scene: name, then id.
    int compareTo(const SceneState &other) const { return scene.compareTo(other.scene); }
};

inline size_t qHash(const SceneState &state, size_t seed = 0)
{
    return qHashMulti(seed, state.scene, state.isUpdating);
}

enum class GetScenesStatus
{
    initial,
    loadingScenes,
    sceneStatesAvailable,
    error,
};

/// The scene list of every kind (scene groups and the schedules' and
/// threshold switches' scenes included; the screens filter them).
struct GetScenesState
{
    GetScenesStatus status = GetScenesStatus::initial;
    std::optional<core::OrderedSet<SceneState>> sceneStates = std::nullopt;
    /// The scene the gateway reports as last called.
    std::optional<domain::LightScene> lastTriggeredScene = std::nullopt;
    std::optional<domain::DomainError> error = std::nullopt;

    /// The scenes of the list in list order; empty unless the list is available.
    core::OrderedSet<domain::LightScene> availableScenes() const
    {
        core::OrderedSet<domain::LightScene> scenes;
        if (status == GetScenesStatus::sceneStatesAvailable && sceneStates) {
            for (const SceneState &entry : *sceneStates) {
                scenes.insert(entry.scene);
            }
        }
        return scenes;
    }

    bool operator==(const GetScenesState &) const = default;
};

} // namespace orbilume::application
