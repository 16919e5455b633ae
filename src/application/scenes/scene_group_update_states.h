/*
 * Specialises the update events for scene groups so that each derives from the matching LightScene
 * event and carries the groups as scenes. Code that fires or listens to these events for
 * SceneGroup must include this header before using them, or the primary template would be
 * instantiated instead.
 */
#pragma once

#include "application/utils/update_state.h"
#include "domain/scenes/light_scene.h"

namespace orbilume::application {

namespace detail {

// Copies each group into a set of its base type, since the base events take LightScene elements.
inline core::OrderedSet<domain::LightScene>
asScenes(const core::OrderedSet<domain::SceneGroup> &sceneGroups)
{
    core::OrderedSet<domain::LightScene> scenes;
    for (const domain::SceneGroup &sceneGroup : sceneGroups) {
        scenes.insert(sceneGroup);
    }
    return scenes;
}

} // namespace detail

/// Scene groups being written; the scene lists mark them as updating.
template<>
class UpdateInProgress<domain::SceneGroup> : public UpdateInProgress<domain::LightScene>
{
public:
    explicit UpdateInProgress(const core::OrderedSet<domain::SceneGroup> &sceneGroups)
        : UpdateInProgress<domain::LightScene>(detail::asScenes(sceneGroups), false)
    {}
    static UpdateInProgress allDataAffected() { return UpdateInProgress(); }

private:
    // Passes an empty set with the flag true, unlike the public constructor, where an empty set
    // with false names no affected group.
    UpdateInProgress()
        : UpdateInProgress<domain::LightScene>({}, true)
    {}
};

/// Scene groups written; the scene lists and the scene-group overview reload.
template<>
class UpdateFinished<domain::SceneGroup> : public UpdateFinished<domain::LightScene>
{
public:
    explicit UpdateFinished(const core::OrderedSet<domain::SceneGroup> &sceneGroups)
        : UpdateFinished<domain::LightScene>(detail::asScenes(sceneGroups), false)
    {}
    static UpdateFinished allDataAffected() { return UpdateFinished(); }

private:
    UpdateFinished()
        : UpdateFinished<domain::LightScene>({}, true)
    {}
};

template<>
class UpdateFailure<domain::SceneGroup> : public UpdateFailure<domain::LightScene>
{
public:
    explicit UpdateFailure(domain::DomainError error)
        : UpdateFailure<domain::LightScene>(error)
    {}
};

} // namespace orbilume::application
