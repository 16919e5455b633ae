#pragma once

#include "core/event_bus.h"
#include "core/factory_params.h"
#include "core/state_holder.h"
#include "domain/scene_configuration/scene_configuration_service.h"

#include <memory>

namespace orbilume::application {

/// The scene-configuration page: which group of which scene is edited,
/// whether any tab holds an unsaved change, and whether a save runs (the
/// tabs' controls are blocked meanwhile, so that no edit is made that the
/// save would drop).
struct SceneConfigurationState
{
    domain::Group group;
    domain::LightScene scene;
    bool configurationChanged = false;
    bool isSaving = false;

    bool operator==(const SceneConfigurationState &) const = default;
};

class SceneConfigurationCubit : public core::StateHolder<SceneConfigurationState>
{
public:
    using FactoryParams = core::FactoryParams<domain::LightScene, domain::Group>;

    /// Drops the pending edits of an earlier page.
    SceneConfigurationCubit(std::shared_ptr<domain::SceneConfigurationService> service,
                            core::EventBus &bus, domain::LightScene scene, domain::Group group);

    /// Writes the pending edits of all tabs into the state's scene, then
    /// announces the save (`ConfigurationChangedEvent`), which re-initialises
    /// the tabs. A save while one runs does nothing. A failed write reaches
    /// the caller; the edits then stay pending, so the save can be retried.
    QCoro::Task<> saveSceneConfiguration();

private:
    std::shared_ptr<domain::SceneConfigurationService> m_service;
    // The bus is a root-scope singleton that outlives every state holder.
    core::EventBus &m_bus;
};

} // namespace orbilume::application
