/*
 * Handles the actions on one scene group: loading its scenes, renaming, triggering, choosing
 * scenes and deleting. Each action clears the old failure, awaits the repository or adapter,
 * announces the outcome on the bus and then updates its own state; a domain error ends up in the
 * state's failure field. The coroutines copy the shared pointers and the bus address before their
 * first suspension, because the cubit may be destroyed while they wait.
 */
#include "scene_group_details_cubit.h"

#include "scene_group_update_states.h"

#include "core/detach.h"

namespace orbilume::application {

using domain::LightScene;
using domain::SceneGroup;

namespace {

// Rebuilds a scene group from the plain LightScene that the repository's update() returns, so that
// the state can hold what was stored.
SceneGroup asSceneGroup(const LightScene &scene)
{
    return SceneGroup(scene.iconTag(), scene.id(), scene.isDefault(), scene.name(),
                      scene.sceneIds());
}

} // namespace

SceneGroupDetailsCubit::SceneGroupDetailsCubit(
    std::shared_ptr<domain::LightSceneRepository> repository,
    std::shared_ptr<domain::LightSceneAdapter> adapter, core::EventBus &bus, SceneGroup sceneGroup)
    : StateHolder(SceneGroupDetailsState{std::move(sceneGroup)})
    , m_repository(std::move(repository))
    , m_adapter(std::move(adapter))
    , m_bus(bus)
{
    emit(state());
    core::detach(loadScenes(), QStringLiteral("Scene group scenes"));
}

QCoro::Task<> SceneGroupDetailsCubit::loadScenes()
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    auto reading = repository->findByIds(state().sceneGroup.sceneIds());
    core::OrderedSet<LightScene> scenes = co_await reading;
    if (!alive) {
        co_return;
    }
    // Starts from the present state, not from a copy made before the read, so that a failure or
    // rename published meanwhile is kept.
    auto next = state();
    next.scenes = std::move(scenes);
    emit(next);
}

void SceneGroupDetailsCubit::publishFailure(std::optional<domain::DomainError> failure)
{
    auto next = state();
    next.failure = failure;
    emit(next);
}

QCoro::Task<> SceneGroupDetailsCubit::renameSceneGroup(QString name)
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    core::EventBus *bus = &m_bus;
    const SceneGroup sceneGroup = state().sceneGroup;
    publishFailure(std::nullopt);
    try {
        // Validation sits inside the try, so a name refused with a DomainErrorException reaches
        // the handler below without update() having been called.
        auto writing = repository->update(sceneGroup.copyWith(domain::Name::withValidation(name)));
        const LightScene stored = co_await writing;
        // Takes the name as stored, not as typed, so the page and the bus show what the repository
        // returned.
        const SceneGroup renamed = sceneGroup.copyWith(stored.name());
        // Precedes the lifetime check: the rename is done, and other listeners need to hear of it
        // even if this page is gone.
        bus->fire(UpdateFinished<SceneGroup>({renamed}));
        alive.ensure();
        auto next = state();
        next.sceneGroup = renamed;
        emit(next);
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publishFailure(error.error);
    }
}

QCoro::Task<> SceneGroupDetailsCubit::applySceneGroup()
{
    auto alive = lifetime().token();
    auto adapter = m_adapter;
    core::EventBus *bus = &m_bus;
    publishFailure(std::nullopt);
    try {
        auto triggering = adapter->triggerScene(state().sceneGroup);
        co_await triggering;
        // The set is empty because triggering rewrites no scene group; the event still makes the
        // scene-group overview reload, as its listener ignores the contents.
        bus->fire(UpdateFinished<SceneGroup>(core::OrderedSet<SceneGroup>{}));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publishFailure(error.error);
    }
}

QCoro::Task<> SceneGroupDetailsCubit::updateSelectedScenes(core::OrderedSet<LightScene> scenes)
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    core::EventBus *bus = &m_bus;
    core::OrderedSet<QString> ids;
    for (const LightScene &scene : scenes) {
        ids.insert(scene.id());
    }
    const SceneGroup changed = state().sceneGroup.copyWith(std::nullopt, ids);
    publishFailure(std::nullopt);
    try {
        auto writing = repository->update(changed);
        const LightScene written = co_await writing;
        const SceneGroup stored = asSceneGroup(written);
        // Reads by the ids that came back from the write, so the scenes shown match the stored
        // group and not merely the selection passed in.
        auto reading = repository->findByIds(stored.sceneIds());
        core::OrderedSet<LightScene> found = co_await reading;
        bus->fire(UpdateFinished<SceneGroup>({stored}));
        alive.ensure();
        auto next = state();
        next.sceneGroup = stored;
        next.scenes = std::move(found);
        emit(next);
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publishFailure(error.error);
    }
}

QCoro::Task<> SceneGroupDetailsCubit::deleteSceneGroup(std::vector<LightScene> items)
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    core::EventBus *bus = &m_bus;
    publishFailure(std::nullopt);
    bus->fire(UpdateInProgress<SceneGroup>::allDataAffected());
    try {
        // Deletes one item at a time and stops at the first error: if the second of three fails,
        // the first stays deleted and the third is not tried.
        for (const LightScene &item : items) {
            auto deleting = repository->delete_(item.id());
            co_await deleting;
        }
        bus->fire(UpdateFinished<SceneGroup>::allDataAffected());
    } catch (const domain::DomainErrorException &error) {
        // Ends the update on the bus: the scene lists reload and no tile
        // stays marked as updating.
        bus->fire(UpdateFailure<SceneGroup>(error.error));
        alive.ensure();
        publishFailure(error.error);
    }
}

} // namespace orbilume::application
