#pragma once

#include "light_scene.h"

#include "domain/update_mixin.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// The scenes and scene groups of the gateway (implemented over the scene
/// and task-module APIs). `update` writes only what changed.
class LightSceneRepository : public UpdateMixin<LightScene>
{
public:
    /// Scenes and scene groups.
    virtual QCoro::Task<std::vector<LightScene>> findAll() = 0;
    virtual QCoro::Task<std::vector<LightScene>> findAllScenes() = 0;
    virtual QCoro::Task<std::vector<SceneGroup>> findAllSceneGroups() = 0;
    virtual QCoro::Task<std::vector<LightScene>> findAllDefaultScenes() = 0;
    /// The scenes that cover any of the groups.
    virtual QCoro::Task<std::vector<LightScene>>
    findByGroupIds(core::OrderedSet<QString> groupIds) = 0;
    virtual QCoro::Task<std::optional<LightScene>> findLastTriggeredScene() = 0;
    /// Creates the scene and answers it under its new id.
    virtual QCoro::Task<LightScene> create(LightScene scene) = 0;
    /// `delete` is a C++ keyword.
    virtual QCoro::Task<> delete_(QString id) = 0;
};

/// Calls scenes on the gateway.
class LightSceneAdapter
{
public:
    virtual ~LightSceneAdapter() = default;
    /// Calls the scene, waits 500 ms and reloads the affected groups.
    virtual QCoro::Task<> triggerScene(LightScene scene) = 0;
};

} // namespace orbilume::domain
