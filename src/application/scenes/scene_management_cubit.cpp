/*
 * Runs scene actions as coroutines that report their course through emitted states. Each action
 * returns at once when another is running; otherwise it takes a lifetime token, emits
 * UpdateInProgress, awaits the adapter, create service or repository, and ends with a finished
 * state or, on a DomainErrorException, with UpdateFailure. The token is checked after every
 * co_await, before members are used again, because the cubit may have been destroyed while the
 * coroutine was suspended. Actions on several scenes go through them one by one and stop at the
 * first error.
 */
#include "scene_management_cubit.h"

namespace orbilume::application {

using domain::LightScene;

SceneManagementCubit::SceneManagementCubit(
    std::shared_ptr<domain::LightSceneAdapter> adapter,
    std::shared_ptr<domain::LightSceneCreateService> createService,
    std::shared_ptr<domain::LightSceneRepository> repository, core::EventBus &bus,
    core::Clock &clock)
    : UpdateStateHolder(bus)
    , m_adapter(std::move(adapter))
    , m_createService(std::move(createService))
    , m_repository(std::move(repository))
    , m_clock(clock)
{}

// Each scene is awaited before the next is triggered. An error on the second of three scenes means
// the third is never triggered, and the failure state replaces the finished one.
QCoro::Task<> SceneManagementCubit::triggerScenes(core::OrderedSet<LightScene> scenes)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(UpdateInProgress<LightScene>(scenes));
    try {
        // The local copy lives in the coroutine frame, so the adapter stays alive through a
        // suspension even if the cubit and its own pointer go away.
        auto adapter = m_adapter;
        for (const LightScene &scene : scenes) {
            auto triggering = adapter->triggerScene(scene);
            co_await triggering;
            alive.ensure();
        }
        emit(UpdateFinished<LightScene>(scenes));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<LightScene>(error.error));
    }
}

QCoro::Task<> SceneManagementCubit::createScene(QString name, QString iconTag,
                                                std::optional<LightScene> templateScene)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    // The set is empty because the scene does not exist yet; the finished state carries the
    // created one.
    emit(UpdateInProgress<LightScene>({}));
    try {
        auto createService = m_createService;
        auto creating = createService->createScene(iconTag, name, std::move(templateScene));
        const LightScene created = co_await creating;
        alive.ensure();
        // The check above must come first, since m_clock is reached through the cubit itself.
        auto pause = m_clock.delay(kSettleDelay);
        co_await pause;
        alive.ensure();
        emit(UpdateFinished<LightScene>({created}));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<LightScene>(error.error));
    }
}

QCoro::Task<> SceneManagementCubit::renameScene(LightScene scene, QString name)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(UpdateInProgress<LightScene>({scene}));
    try {
        // Renaming happens inside the try block, so a DomainErrorException thrown here ends in
        // UpdateFailure with nothing written.
        const LightScene renamed = scene.rename(name);
        auto repository = m_repository;
        auto writing = repository->update(renamed);
        const LightScene written = co_await writing;
        alive.ensure();
        // Announces the scene the repository returned rather than the local copy, and does so
        // without the settle delay.
        emit(UpdateFinished<LightScene>({written}));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<LightScene>(error.error));
    }
}

QCoro::Task<> SceneManagementCubit::changeSceneIcon(LightScene scene, QString iconTag)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(UpdateInProgress<LightScene>({scene}));
    try {
        auto repository = m_repository;
        // The parameter scene stays unchanged; the copy with the new icon tag is what gets
        // written.
        auto writing = repository->update(scene.withIconTag(iconTag));
        const LightScene written = co_await writing;
        alive.ensure();
        auto pause = m_clock.delay(kSettleDelay);
        co_await pause;
        alive.ensure();
        emit(UpdateFinished<LightScene>({written}));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<LightScene>(error.error));
    }
}

QCoro::Task<> SceneManagementCubit::deleteScenes(std::vector<LightScene> scenes)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(UpdateInProgress<LightScene>(core::OrderedSet<LightScene>(scenes)));
    try {
        auto repository = m_repository;
        for (const LightScene &scene : scenes) {
            // Deletes strictly one after another. If a later one fails, the earlier ones stay
            // deleted and the action ends in UpdateFailure.
            auto deleting = repository->delete_(scene.id());
            co_await deleting;
            alive.ensure();
        }
        // One pause for the whole batch: three scenes wait 300 ms here, not 900.
        auto pause = m_clock.delay(kSettleDelay);
        co_await pause;
        alive.ensure();
        emit(DeleteLightSceneFinished());
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<LightScene>(error.error));
    }
}

QCoro::Task<> SceneManagementCubit::setAsDefault(core::OrderedSet<LightScene> defaults,
                                                 core::OrderedSet<LightScene> nonDefaults)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    // The union of both sets, so the progress state names scenes that gain the flag as well as
    // those that lose it.
    core::OrderedSet<LightScene> affected = defaults;
    affected.insertAll(nonDefaults);
    emit(UpdateInProgress<LightScene>(affected));
    try {
        auto repository = m_repository;
        core::OrderedSet<LightScene> written;
        // Holds changed copies in writing order. With defaults {A} and nonDefaults {B, C} it
        // becomes A true, B false, C false, which gives three updates in that order. A scene in
        // both sets is written twice and ends as non-default.
        std::vector<LightScene> changed;
        for (const LightScene &scene : defaults) {
            changed.push_back(scene.withDefault(true));
        }
        for (const LightScene &scene : nonDefaults) {
            changed.push_back(scene.withDefault(false));
        }
        for (const LightScene &scene : changed) {
            auto writing = repository->update(scene);
            const LightScene stored = co_await writing;
            alive.ensure();
            // Collects what the repository returned, so the finished state carries the stored
            // scenes and not the copies made above.
            written.insert(stored);
        }
        auto pause = m_clock.delay(kSettleDelay);
        co_await pause;
        alive.ensure();
        emit(UpdateFinished<LightScene>(written));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<LightScene>(error.error));
    }
}

} // namespace orbilume::application
