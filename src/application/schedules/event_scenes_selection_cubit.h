#pragma once

#include "core/factory_params.h"
#include "core/ordered_set.h"
#include "core/state_holder.h"
#include "domain/scenes/light_scene.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::domain {
class LightSceneRepository;
}

namespace orbilume::application {

/// The scenes an event may call and the one it calls now.
struct EventScenesSelectionState
{
    std::optional<domain::LightScene> selectedScene;
    core::OrderedSet<domain::LightScene> availableScenes;

    bool isSceneSelected(const domain::LightScene &scene) const
    {
        return selectedScene && *selectedScene == scene;
    }

    bool operator==(const EventScenesSelectionState &) const = default;
};

/// Lists the plain scenes (no scene groups, no scenes of schedules or
/// twilight switches) for the event editor's scene choice.
class EventScenesSelectionCubit : public core::StateHolder<EventScenesSelectionState>
{
public:
    using FactoryParams = core::FactoryParams<std::optional<domain::LightScene>>;

    EventScenesSelectionCubit(std::shared_ptr<domain::LightSceneRepository> sceneRepository,
                              std::optional<domain::LightScene> selectedScene);

private:
    QCoro::Task<> load();

    std::shared_ptr<domain::LightSceneRepository> m_sceneRepository;
};

} // namespace orbilume::application
