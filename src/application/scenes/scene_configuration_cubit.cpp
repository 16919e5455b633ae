/*
 * Runs the scene-configuration page by mirroring the service's changed flag, following rewrites of
 * its own scene and saving the pending edits. A save blocks further saves, lets the service write,
 * fires ConfigurationChangedEvent for the tabs and then publishes the written scene and group.
 */
#include "scene_configuration_cubit.h"

#include "scene_configuration_changed_event.h"

#include "application/utils/update_state.h"
#include "core/event_listeners.h"
#include "core/stream_listeners.h"

namespace orbilume::application {

using domain::LightScene;

SceneConfigurationCubit::SceneConfigurationCubit(
    std::shared_ptr<domain::SceneConfigurationService> service, core::EventBus &bus,
    LightScene scene, domain::Group group)
    : StateHolder(SceneConfigurationState{std::move(group), std::move(scene)})
    , m_service(std::move(service))
    , m_bus(bus)
{
    core::listenToStream<bool>(listeners(), m_service->stream(), [this](const bool &changed) {
        auto next = state();
        next.configurationChanged = changed;
        emit(next);
    });
    // Only the page's own scene as written: other scenes' updates (other
    // pages, scene groups) must not turn the page to them, since Save
    // writes into the state's scene.
    core::listenToEvent<UpdateFinished<LightScene>>(
        listeners(), bus, [this](const UpdateFinished<LightScene> &finished) {
            for (const LightScene &written : finished.updatedData) {
                if (written.id() == state().scene.id()) {
                    auto next = state();
                    next.scene = written;
                    emit(next);
                    return;
                }
            }
        });
    // Comes after both subscriptions, so that a flag the stream sends during init() reaches the
    // state.
    m_service->init();
}

QCoro::Task<> SceneConfigurationCubit::saveSceneConfiguration()
{
    // There is no suspension between this check and the emit below, so a second call on the same
    // thread already finds the flag set.
    if (state().isSaving) {
        co_return;
    }
    auto alive = lifetime().token();
    auto service = m_service;
    core::EventBus *bus = &m_bus;
    auto saving = state();
    saving.isSaving = true;
    emit(saving);
    domain::SceneConfigurationResult result{saving.scene, saving.group, {}};
    try {
        auto writing = service->updateConfiguration(saving.group, saving.scene);
        result = co_await writing;
    } catch (...) {
        if (alive) {
            auto failed = state();
            failed.isSaving = false;
            emit(failed);
        }
        throw;
    }
    // Fired before the lifetime check, because the scene is written even if the page has closed
    // meanwhile.
    bus->fire(ConfigurationChangedEvent(result.scene, result.group, result.transfer));
    if (!alive) {
        co_return;
    }
    // Read afresh, since the listeners may have changed the state while the write was suspended.
    auto saved = state();
    saved.scene = result.scene;
    saved.group = result.group;
    saved.configurationChanged = service->state();
    saved.isSaving = false;
    emit(saved);
}

} // namespace orbilume::application
