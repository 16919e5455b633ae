/*
 * Keeps the list of scene groups with the names of their scenes, and runs the actions on the
 * selected groups. Every action ends in loadSceneGroups() when it succeeds, and the same reload
 * starts when a scene-group update is announced on the bus. Actions copy what they need from the
 * cubit before suspending, fire their events, and check the lifetime before touching the state
 * again.
 */
#include "scene_groups_overview_cubit.h"

#include "scene_group_update_states.h"

#include "core/detach.h"
#include "core/event_listeners.h"

#include <algorithm>

namespace orbilume::application {

using domain::LightScene;
using domain::SceneGroup;

SceneGroupsOverviewCubit::SceneGroupsOverviewCubit(
    std::shared_ptr<domain::LightSceneRepository> repository,
    std::shared_ptr<domain::LightSceneAdapter> adapter, core::EventBus &bus)
    : StateHolder(SceneGroupsOverviewState{})
    , m_repository(std::move(repository))
    , m_adapter(std::move(adapter))
    , m_bus(bus)
{
    // The event's contents are ignored; the whole list is read again whichever groups it names.
    core::listenToEvent<UpdateFinished<SceneGroup>>(
        listeners(), bus, [this](const UpdateFinished<SceneGroup> &) {
            core::detach(loadSceneGroups(), QStringLiteral("Scene group list reload"));
        });
}

void SceneGroupsOverviewCubit::publishFailure(std::optional<domain::DomainError> failure)
{
    auto next = state();
    next.failure = failure;
    emit(next);
}

QCoro::Task<> SceneGroupsOverviewCubit::loadSceneGroups()
{
    auto alive = lifetime().token();
    // Lets one load run at a time. The bus listener and the actions can start loads that overlap,
    // and without the lock a slow older read could overwrite the result of a newer one.
    auto locking = m_loading.lock();
    auto guard = co_await locking;
    // The wait for the lock may outlast the cubit, so this check must come before m_repository is
    // read.
    alive.ensure();
    auto repository = m_repository;
    auto reading = repository->findAllSceneGroups();
    std::vector<SceneGroup> sceneGroups = co_await reading;
    core::OrderedMap<QString, core::OrderedSet<QString>> sceneNames;
    for (const SceneGroup &sceneGroup : sceneGroups) {
        // Costs one further read per group, all under the lock; nothing is published until the
        // names of every group are complete.
        auto readingScenes = repository->findByIds(sceneGroup.sceneIds());
        const core::OrderedSet<LightScene> scenes = co_await readingScenes;
        core::OrderedSet<QString> names;
        for (const LightScene &scene : scenes) {
            names.insert(scene.name().text());
        }
        sceneNames.set(sceneGroup.id(), names);
    }
    alive.ensure();
    // Sorts by name, and being stable it leaves groups that compare equal in the order the
    // repository gave.
    std::stable_sort(
        sceneGroups.begin(), sceneGroups.end(),
        [](const SceneGroup &a, const SceneGroup &b) { return a.name().compareTo(b.name()) < 0; });
    // Taken only now, after the last suspension, so that a selection made during the load is
    // carried over.
    auto next = state();
    next.sceneGroups = std::move(sceneGroups);
    next.sceneNames = std::move(sceneNames);
    emit(next);
}

QCoro::Task<> SceneGroupsOverviewCubit::createSceneGroup(QString name)
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    core::EventBus *bus = &m_bus;
    publishFailure(std::nullopt);
    try {
        const SceneGroup sceneGroup = SceneGroup::createNew(QStringLiteral("sceneGroupIcon"),
                                                            domain::Name::withValidation(name), {});
        auto creating = repository->create(sceneGroup);
        const LightScene created = co_await creating;
        // Announced as a LightScene update, which this cubit's own SceneGroup listener does not
        // match; the explicit load below therefore does the refresh.
        bus->fire(UpdateFinished<LightScene>({created}));
        alive.ensure();
        auto loading = loadSceneGroups();
        co_await loading;
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publishFailure(error.error);
    }
}

QCoro::Task<> SceneGroupsOverviewCubit::triggerSceneGroups()
{
    auto alive = lifetime().token();
    auto adapter = m_adapter;
    // A copy, because the user can change the selection while a trigger is awaited and the loop
    // must keep iterating over a fixed set.
    const core::OrderedSet<SceneGroup> selected = state().selectedSceneGroups;
    publishFailure(std::nullopt);
    try {
        // Triggers in selection order and stops at the first error: if the second of three fails,
        // the first has been triggered, the third is not, and the list is not reloaded.
        for (const SceneGroup &sceneGroup : selected) {
            auto triggering = adapter->triggerScene(sceneGroup);
            co_await triggering;
        }
        alive.ensure();
        auto loading = loadSceneGroups();
        co_await loading;
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        publishFailure(error.error);
    }
}

QCoro::Task<> SceneGroupsOverviewCubit::setDefaults()
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    core::EventBus *bus = &m_bus;
    const core::OrderedSet<SceneGroup> selected = state().selectedSceneGroups;
    publishFailure(std::nullopt);
    bus->fire(UpdateInProgress<LightScene>({}));
    try {
        auto reading = repository->findAll();
        const std::vector<LightScene> scenes = co_await reading;
        // Collects the old defaults first and the new ones after them, and the writes keep that
        // order. With A as the old default and G selected, A is written as false, then G as true.
        // If G was already a default it is written twice, false and then true, so it ends as a
        // default; the reverse order would clear it.
        std::vector<LightScene> changed;
        for (const LightScene &scene : scenes) {
            if (scene.isDefault()) {
                changed.push_back(scene.withDefault(false));
            }
        }
        for (const SceneGroup &sceneGroup : selected) {
            changed.push_back(sceneGroup.withDefault(true));
        }
        core::OrderedSet<LightScene> written;
        for (const LightScene &scene : changed) {
            auto writing = repository->update(scene);
            const LightScene stored = co_await writing;
            written.insert(stored);
        }
        bus->fire(UpdateFinished<LightScene>(written));
        alive.ensure();
        auto loading = loadSceneGroups();
        co_await loading;
    } catch (const domain::DomainErrorException &error) {
        // Ends the update on the bus, so that the scene lists reload and no
        // tile stays marked as updating.
        bus->fire(UpdateFailure<LightScene>(error.error));
        alive.ensure();
        publishFailure(error.error);
    }
}

QCoro::Task<> SceneGroupsOverviewCubit::deleteSceneGroups(std::vector<SceneGroup> sceneGroups)
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    core::EventBus *bus = &m_bus;
    // Built before anything is deleted, as the same set marks the groups in progress and later
    // names them as finished.
    const core::OrderedSet<LightScene> deleted(sceneGroups);
    publishFailure(std::nullopt);
    bus->fire(UpdateInProgress<LightScene>(deleted));
    try {
        for (const SceneGroup &sceneGroup : sceneGroups) {
            auto deleting = repository->delete_(sceneGroup.id());
            co_await deleting;
        }
        bus->fire(UpdateFinished<LightScene>(deleted));
        alive.ensure();
        auto loading = loadSceneGroups();
        co_await loading;
    } catch (const domain::DomainErrorException &error) {
        bus->fire(UpdateFailure<LightScene>(error.error));
        alive.ensure();
        publishFailure(error.error);
    }
}

void SceneGroupsOverviewCubit::toggleSceneGroupSelection(const SceneGroup &sceneGroup)
{
    auto next = state();
    // remove() doubles as the membership test: a group that was selected is taken out, and one
    // that was not found is inserted.
    if (!next.selectedSceneGroups.remove(sceneGroup)) {
        next.selectedSceneGroups.insert(sceneGroup);
    }
    next.isSelectionActive = !state().selectedSceneGroups.isEmpty();
    emit(next);
}

void SceneGroupsOverviewCubit::clearSelection()
{
    auto next = state();
    next.selectedSceneGroups.clear();
    emit(next);
}

void SceneGroupsOverviewCubit::setBottomSheetState(bool active)
{
    auto next = state();
    next.bottomSheetActive = active;
    emit(next);
}

} // namespace orbilume::application
