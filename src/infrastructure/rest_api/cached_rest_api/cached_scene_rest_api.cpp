/*
 * Keeps scenes and scene callers in two pairs of caches, a list and the entries by id, in front of
 * a wrapped scene API. Reads ask the caches, and writes go to the wrapped API and then drop what
 * they may have changed. Most writes pass through one of two helpers that differ on failure: a
 * failed scene write leaves the caches alone, while a failed caller write still drops its entries.
 * The bulk fill parses everything before its commit stores anything.
 */
#include "cached_scene_rest_api.h"

#include "flat_map.h"

#include "infrastructure/rest_api/rest_api/resource_paths.h"

namespace orbilume::infrastructure {

CachedSceneRestApi::CachedSceneRestApi(std::shared_ptr<ISceneRestApi> rest)
    : m_rest(std::move(rest))
{}

QCoro::Task<dto::SceneList> CachedSceneRestApi::getSceneList()
{
    // The loader holds the wrapped API through its own shared pointer, so it does not depend on
    // this object still existing.
    return m_sceneList.get([rest = m_rest] { return rest->getSceneList(); });
}

QCoro::Task<dto::Scene> CachedSceneRestApi::getSceneDetails(QString sceneId)
{
    return m_scenes.get([rest = m_rest](QString id) { return rest->getSceneDetails(id); }, sceneId);
}

QCoro::Task<QString> CachedSceneRestApi::createScene(QString name)
{
    auto alive = m_lifetime.token();
    auto creating = m_rest->createScene(name);
    QString id = co_await creating;
    // Must come before `m_sceneList` is used, since this object may have been destroyed during the
    // wait.
    alive.ensure();
    m_sceneList.invalidate();
    co_return id;
}

QCoro::Task<> CachedSceneRestApi::afterSceneWrite(QCoro::Task<> write, QString sceneId)
{
    // The wrapped call was already made by the caller of this helper; only its task arrives here.
    // `sceneId` is copied into the continuation because this function's parameters end when it
    // returns, before the write is done.
    return core::thenWhileAlive(m_lifetime.token(), std::move(write), [=, this] {
        m_sceneList.invalidate();
        m_scenes.invalidateIdOrAll(sceneId);
    });
}

QCoro::Task<> CachedSceneRestApi::renameScene(QString sceneId, QString name)
{
    return afterSceneWrite(m_rest->renameScene(sceneId, name), sceneId);
}

QCoro::Task<> CachedSceneRestApi::deleteScene(QString sceneId)
{
    return afterSceneWrite(m_rest->deleteScene(sceneId), sceneId);
}

QCoro::Task<> CachedSceneRestApi::setSceneTags(QString sceneId, core::OrderedSet<dto::Tag> tags)
{
    // Does not use `afterSceneWrite`, since that would drop the scene list too; here only the
    // scene's own entry goes.
    return core::thenWhileAlive(m_lifetime.token(), m_rest->setSceneTags(sceneId, tags),
                                [=, this] { m_scenes.invalidateIdOrAll(sceneId); });
}

QCoro::Task<> CachedSceneRestApi::setDefaultScenes(core::OrderedSet<QString> sceneIds)
{
    // The write concerns a set of scenes and there is no single id to name, so the empty id is
    // passed and every cached scene is dropped together with the list.
    return afterSceneWrite(m_rest->setDefaultScenes(sceneIds), QString());
}

QCoro::Task<> CachedSceneRestApi::addSubScenesToSceneGroup(QString sceneGroupId,
                                                           core::OrderedSet<QString> sceneIds)
{
    // Only the scene group's own entry and the list are dropped; the entries of the scenes in
    // `sceneIds` stay cached.
    return afterSceneWrite(m_rest->addSubScenesToSceneGroup(sceneGroupId, sceneIds), sceneGroupId);
}

QCoro::Task<> CachedSceneRestApi::deleteSubScenesFromSceneGroup(QString sceneGroupId)
{
    return afterSceneWrite(m_rest->deleteSubScenesFromSceneGroup(sceneGroupId), sceneGroupId);
}

QCoro::Task<> CachedSceneRestApi::callScene(QString sceneId)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->callScene(sceneId),
                                [=, this] { m_sceneList.invalidate(); });
}

QCoro::Task<dto::SceneCallerList> CachedSceneRestApi::getSceneCallerList()
{
    return m_callerList.get([rest = m_rest] { return rest->getSceneCallerList(); });
}

QCoro::Task<dto::SceneCaller> CachedSceneRestApi::getSceneCaller(QString callerId)
{
    return m_callers.get([rest = m_rest](QString id) { return rest->getSceneCaller(id); },
                         callerId);
}

QCoro::Task<QString> CachedSceneRestApi::createCaller(QString type, QString name)
{
    auto alive = m_lifetime.token();
    auto creating = m_rest->createCaller(type, name);
    QString id = co_await creating;
    alive.ensure();
    // The caller entries stay, because nothing can be cached yet that the new caller would make
    // stale.
    m_callerList.invalidate();
    co_return id;
}

QCoro::Task<> CachedSceneRestApi::afterCallerWrite(QCoro::Task<> write, QString callerId)
{
    auto alive = m_lifetime.token();
    // The exception is held back rather than left to propagate, so that the invalidation below
    // runs on both paths before the failure reaches whoever awaits this task.
    std::exception_ptr failure;
    try {
        co_await write;
    } catch (...) {
        failure = std::current_exception();
    }
    // Stands after the `try` block so that it guards the member access on the failure path as well
    // as on success.
    alive.ensure();
    // Also after a failed write: it may have failed because the caller is
    // gone, and a list that still names it would have every retry reuse it.
    m_callerList.invalidate();
    m_callers.invalidateIdOrAll(callerId);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> CachedSceneRestApi::deleteCaller(QString callerId)
{
    return afterCallerWrite(m_rest->deleteCaller(callerId), callerId);
}

QCoro::Task<> CachedSceneRestApi::activateCaller(QString callerId)
{
    return afterCallerWrite(m_rest->activateCaller(callerId), callerId);
}

QCoro::Task<> CachedSceneRestApi::setCallerSwitchInput(QString callerId, QString switchId)
{
    return afterCallerWrite(m_rest->setCallerSwitchInput(callerId, switchId), callerId);
}

QCoro::Task<> CachedSceneRestApi::addSceneCallerOutput(QString callerId, QString sceneId)
{
    return afterCallerWrite(m_rest->addSceneCallerOutput(callerId, sceneId), callerId);
}

QCoro::Task<> CachedSceneRestApi::removeSceneCallerOutput(QString callerId, QString sceneId)
{
    return afterCallerWrite(m_rest->removeSceneCallerOutput(callerId, sceneId), callerId);
}

void CachedSceneRestApi::invalidateAll()
{
    m_sceneList.invalidate();
    m_scenes.invalidate();
    m_callerList.invalidate();
    m_callers.invalidate();
}

ICachableApi::Commit CachedSceneRestApi::readShowChildren(const ShowChildrenMap &map)
{
    dto::SceneList scenes =
        dto::SceneList::fromJson(requiredEntry(map, paths::uri(paths::kScenes)));
    std::vector<std::pair<QString, dto::Scene>> details;
    for (const dto::Scene &scene : scenes.scenes()) {
        // The details come from the scene's own object in the map, not from the list item. If the
        // list names three scenes and the map holds objects for two, the third lookup throws and
        // no cache changes.
        details.emplace_back(scene.id(), dto::Scene::fromJson(requiredEntry(
                                             map, paths::sceneDetailsUri(scene.id()))));
    }
    dto::SceneCallerList callers =
        dto::SceneCallerList::fromJson(requiredEntry(map, paths::uri(paths::kSceneCallers)));
    std::vector<std::pair<QString, dto::SceneCaller>> callerDetails;
    for (const dto::SceneCaller &caller : callers.callers()) {
        // Callers are looked up by the URL given in their list entry, whereas scene paths are
        // built from the id.
        callerDetails.emplace_back(caller.id(),
                                   dto::SceneCaller::fromJson(requiredEntry(map, caller.url())));
    }
    // Carries the parsed values and a plain `this`, so it must run while this object exists, and
    // once only, because the values are moved out.
    return [this, scenes = std::move(scenes), details = std::move(details),
            callers = std::move(callers), callerDetails = std::move(callerDetails)]() mutable {
        m_sceneList.set(std::move(scenes));
        m_scenes.replaceAll(std::move(details));
        m_callerList.set(std::move(callers));
        m_callers.replaceAll(std::move(callerDetails));
    };
}

} // namespace orbilume::infrastructure
