/*
 * Keeps a working list of scenes with updating marks in `m_sceneStates` and publishes snapshots of
 * it as GetScenesState. Bus events come in through the two subscriptions, wait for `m_mutex` in
 * their handler and change the working list in the matching apply method. The coroutines that read
 * the repository take a lifetime token before they suspend and check it before they touch members
 * again. A release in between surfaces as ObjectReleasedError, which the event handlers swallow.
 */
#include "get_scenes_cubit.h"

#include "core/detach.h"
#include "core/lifetime.h"
#include "core/qv_logger.h"

namespace orbilume::application {

using domain::Group;
using domain::LightScene;

namespace {

// The token is checked before the handler is called, because the handler captures the cubit's
// `this`. The returned coroutine is detached, so the bus listener does not wait for the repository
// reads; the mutex in the handlers keeps the updates apart instead.
template<typename T, typename Handler>
void subscribe(core::Listeners &listeners, const core::EventBus &bus, core::LifetimeToken alive,
               Handler handle)
{
    auto subscription = std::make_shared<core::Subscription>(bus.on<UpdateState<T>>().listen(
        [alive, handle](const std::shared_ptr<const UpdateState<T>> &update) {
            if (alive) {
                core::detach(handle(update), QStringLiteral("Scene list update"));
            }
        }));
    // The disposer shares ownership of the subscription, which keeps it reachable until the
    // listener set cancels it.
    listeners.addDisposer([subscription] { subscription->cancel(); });
}

core::OrderedSet<QString> idsOf(const core::OrderedSet<LightScene> &scenes)
{
    core::OrderedSet<QString> ids;
    for (const LightScene &scene : scenes) {
        ids.insert(scene.id());
    }
    return ids;
}

} // namespace

GetScenesCubit::GetScenesCubit(std::shared_ptr<domain::LightSceneRepository> repository,
                               const core::EventBus &bus)
    : StateHolder(GetScenesState{})
    , m_repository(std::move(repository))
{
    const auto alive = lifetime().token();
    subscribe<LightScene>(listeners(), bus, alive,
                          [this](auto update) { return handleSceneUpdate(std::move(update)); });
    subscribe<Group>(listeners(), bus, alive,
                     [this](auto update) { return handleGroupUpdate(std::move(update)); });
}

// A closed cubit gets a log entry instead of a state, so the callers need no check of their own
// for that case.
void GetScenesCubit::publish(GetScenesState state)
{
    if (isClosed()) {
        core::QvLogger::instance().logData(
            QStringLiteral("Cannot emit GetScenesState inside GetScenesCubit due to closed cubit"),
            core::LogLevel::exception, QStringLiteral("communication"));
        return;
    }
    emit(std::move(state));
}

// Takes no lock itself, because applySceneUpdate awaits it while handleSceneUpdate already holds
// `m_mutex`.
QCoro::Task<> GetScenesCubit::getAllScenes()
{
    auto alive = lifetime().token();
    publish(GetScenesState{.status = GetScenesStatus::loadingScenes});
    try {
        auto repository = m_repository;
        auto reading = repository->findAll();
        const std::vector<LightScene> scenes = co_await reading;
        alive.ensure();
        // Cleared only once the read has succeeded, so a failing `findAll` leaves the old entries
        // in place. The reload also drops every updating mark.
        m_sceneStates.clear();
        for (const LightScene &scene : scenes) {
            m_sceneStates.push_back(SceneState{scene, false});
        }
        auto publishing = publishList();
        co_await publishing;
    } catch (const domain::DomainErrorException &error) {
        // The failed read may have outlived the cubit. In that case `ensure` throws out of this
        // handler and no error state is published.
        alive.ensure();
        publish(GetScenesState{.status = GetScenesStatus::error, .error = error.error});
    }
}

// The working list is copied after the read of the last called scene, so the snapshot shows the
// entries as they are at the moment of publishing.
QCoro::Task<> GetScenesCubit::publishList()
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    auto reading = repository->findLastTriggeredScene();
    std::optional<LightScene> lastTriggered = co_await reading;
    alive.ensure();
    publish(GetScenesState{.status = GetScenesStatus::sceneStatesAvailable,
                           .sceneStates = core::OrderedSet<SceneState>(m_sceneStates),
                           .lastTriggeredScene = std::move(lastTriggered)});
}

// Unlike getAllScenes, this shows no loading state and catches nothing: a domain error reaches the
// event handler, which publishes it. The caller has to publish the new list.
QCoro::Task<> GetScenesCubit::replaceAllScenes()
{
    auto alive = lifetime().token();
    auto repository = m_repository;
    auto reading = repository->findAll();
    const std::vector<LightScene> scenes = co_await reading;
    alive.ensure();
    m_sceneStates.clear();
    for (const LightScene &scene : scenes) {
        m_sceneStates.push_back(SceneState{scene, false});
    }
}

void GetScenesCubit::markAllUpdating()
{
    for (SceneState &entry : m_sceneStates) {
        entry.isUpdating = true;
    }
}

// The guard is held until the coroutine ends, across every suspension of the apply step. Without
// it, a second event could change `m_sceneStates` while the first still waits for its read.
QCoro::Task<>
GetScenesCubit::handleSceneUpdate(std::shared_ptr<const UpdateState<LightScene>> update)
{
    auto alive = lifetime().token();
    auto locking = m_mutex.lock();
    auto guard = co_await locking;
    // The cubit may have been released while this event waited for its turn.
    if (!alive) {
        co_return;
    }
    try {
        auto applying = applySceneUpdate(std::move(update));
        co_await applying;
    } catch (const core::ObjectReleasedError &) {
        // Released while reading: nothing is left to update.
    } catch (const domain::DomainErrorException &error) {
        if (alive) {
            publish(GetScenesState{.status = GetScenesStatus::error, .error = error.error});
        }
    }
}

// Uses the same mutex as handleSceneUpdate, so scene and group events also wait for each other.
QCoro::Task<> GetScenesCubit::handleGroupUpdate(std::shared_ptr<const UpdateState<Group>> update)
{
    auto alive = lifetime().token();
    auto locking = m_mutex.lock();
    auto guard = co_await locking;
    if (!alive) {
        co_return;
    }
    try {
        auto applying = applyGroupUpdate(std::move(update));
        co_await applying;
    } catch (const core::ObjectReleasedError &) {
    } catch (const domain::DomainErrorException &error) {
        if (alive) {
            publish(GetScenesState{.status = GetScenesStatus::error, .error = error.error});
        }
    }
}

QCoro::Task<>
GetScenesCubit::applySceneUpdate(std::shared_ptr<const UpdateState<LightScene>> update)
{
    auto alive = lifetime().token();
    if (const auto *inProgress = dynamic_cast<const UpdateInProgress<LightScene> *>(update.get())) {
        if (inProgress->areAllDataAffected) {
            markAllUpdating();
        } else {
            // Entries are replaced by the scenes from the event, not just marked, so a scene that
            // is not in the list yet appears as well. With the list [A, B] and B and C in
            // progress, the result is [A, B, C], with B and C marked.
            const auto ids = idsOf(inProgress->updatingData);
            std::erase_if(m_sceneStates, [&ids](const SceneState &entry) {
                return ids.contains(entry.scene.id());
            });
            for (const LightScene &scene : inProgress->updatingData) {
                m_sceneStates.push_back(SceneState{scene, true});
            }
        }
    } else if (const auto *finished =
                   dynamic_cast<const UpdateFinished<LightScene> *>(update.get())) {
        if (finished->areAllDataAffected) {
            auto replacing = replaceAllScenes();
            co_await replacing;
        } else {
            const auto ids = idsOf(finished->updatedData);
            auto repository = m_repository;
            auto reading = repository->findByIds(ids);
            const core::OrderedSet<LightScene> found = co_await reading;
            alive.ensure();
            // The old entries go only after the read has succeeded. An updated id that the
            // repository no longer returns, such as that of a deleted scene, is removed here and
            // not added again.
            std::erase_if(m_sceneStates, [&ids](const SceneState &entry) {
                return ids.contains(entry.scene.id());
            });
            for (const LightScene &scene : found) {
                m_sceneStates.push_back(SceneState{scene, false});
            }
        }
    } else if (dynamic_cast<const UpdateFailure<LightScene> *>(update.get()) != nullptr) {
        // Nothing tells which entries the failed update had marked, so the whole list is read
        // again. getAllScenes publishes its own result, hence the return before publishList.
        auto loading = getAllScenes();
        co_await loading;
        co_return;
    } else {
        co_return;
    }
    auto publishing = publishList();
    co_await publishing;
}

QCoro::Task<> GetScenesCubit::applyGroupUpdate(std::shared_ptr<const UpdateState<Group>> update)
{
    if (dynamic_cast<const UpdateInProgress<Group> *>(update.get()) != nullptr) {
        markAllUpdating();
        // Starts from the current state to keep the last called scene, so the marks show at once
        // without a repository read.
        GetScenesState next = state();
        next.status = GetScenesStatus::sceneStatesAvailable;
        next.sceneStates = core::OrderedSet<SceneState>(m_sceneStates);
        next.error.reset();
        publish(std::move(next));
        co_return;
    }
    if (dynamic_cast<const UpdateFinished<Group> *>(update.get()) == nullptr
        && dynamic_cast<const UpdateFailure<Group> *>(update.get()) == nullptr) {
        co_return;
    }
    // Finished and failed group updates end alike: all entries were marked at the start, so all
    // are read again, which clears the marks.
    auto replacing = replaceAllScenes();
    co_await replacing;
    auto publishing = publishList();
    co_await publishing;
}

} // namespace orbilume::application
