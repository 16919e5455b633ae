#pragma once

#include "core/event_bus.h"
#include "core/factory_params.h"
#include "core/state_holder.h"
#include "domain/scenes/light_scene_repository.h"

#include <memory>
#include <optional>

namespace orbilume::application {

/// One scene group with the scenes it calls. `failure` holds the error of
/// the last refused action until the next action starts.
struct SceneGroupDetailsState
{
    domain::SceneGroup sceneGroup;
    core::OrderedSet<domain::LightScene> scenes = {};
    std::optional<domain::DomainError> failure = std::nullopt;

    bool operator==(const SceneGroupDetailsState &) const = default;
};

/// Renames, calls and deletes one scene group and chooses its scenes; every
/// write is announced as an update of scene groups on the bus.
class SceneGroupDetailsCubit : public core::StateHolder<SceneGroupDetailsState>
{
public:
    using FactoryParams = core::FactoryParams<domain::SceneGroup>;

    /// Publishes the scene group at once, then its scenes once read.
    SceneGroupDetailsCubit(std::shared_ptr<domain::LightSceneRepository> repository,
                           std::shared_ptr<domain::LightSceneAdapter> adapter, core::EventBus &bus,
                           domain::SceneGroup sceneGroup);

    /// An invalid name is refused before anything is written.
    QCoro::Task<> renameSceneGroup(QString name);
    QCoro::Task<> applySceneGroup();
    QCoro::Task<> updateSelectedScenes(core::OrderedSet<domain::LightScene> scenes);
    QCoro::Task<> deleteSceneGroup(std::vector<domain::LightScene> items);

private:
    QCoro::Task<> loadScenes();
    void publishFailure(std::optional<domain::DomainError> failure);

    std::shared_ptr<domain::LightSceneRepository> m_repository;
    std::shared_ptr<domain::LightSceneAdapter> m_adapter;
    // The bus is a root-scope singleton that outlives every state holder.
    core::EventBus &m_bus;
};

} // namespace orbilume::application
