/*
 * Offers the scenes a schedule event can be given: the constructor publishes the current choice
 * with an empty list, then load() fills in the regular scenes from the repository.
 */
#include "event_scenes_selection_cubit.h"

#include "core/detach.h"
#include "domain/scenes/light_scene_repository.h"

namespace orbilume::application {

EventScenesSelectionCubit::EventScenesSelectionCubit(
    std::shared_ptr<domain::LightSceneRepository> sceneRepository,
    std::optional<domain::LightScene> selectedScene)
    : core::StateHolder<EventScenesSelectionState>({std::move(selectedScene), {}})
    , m_sceneRepository(std::move(sceneRepository))
{
    emit(state());
    core::detach(load(), QStringLiteral("scenes of a schedule event"));
}

QCoro::Task<> EventScenesSelectionCubit::load()
{
    auto alive = lifetime().token();
    auto finding = m_sceneRepository->findAll();
    const std::vector<domain::LightScene> scenes = co_await finding;
    if (!alive) {
        co_return;
    }
    // Read after the wait, so only the list is replaced and the selection stays as it is now.
    EventScenesSelectionState next = state();
    next.availableScenes = {};
    for (const domain::LightScene &scene : scenes) {
        if (scene.type() == domain::LightSceneType::regular) {
            next.availableScenes.insert(scene);
        }
    }
    emit(std::move(next));
}

} // namespace orbilume::application
