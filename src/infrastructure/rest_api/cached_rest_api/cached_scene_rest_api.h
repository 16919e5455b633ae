#pragma once

#include "multiple_dto_cache.h"
#include "single_dto_cache.h"

#include "core/lifetime.h"
#include "infrastructure/rest_api/rest_api/i_cachable_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The scene API with its answers kept until a write through it, or an
/// invalidation, says they may be stale. Where a write names the empty id,
/// every entry of that cache is forgotten.
class CachedSceneRestApi final : public ISceneRestApi, public ICachableApi
{
public:
    explicit CachedSceneRestApi(std::shared_ptr<ISceneRestApi> rest);

    QCoro::Task<dto::SceneList> getSceneList() override;
    QCoro::Task<dto::Scene> getSceneDetails(QString sceneId) override;
    QCoro::Task<QString> createScene(QString name) override;
    QCoro::Task<> renameScene(QString sceneId, QString name) override;
    QCoro::Task<> deleteScene(QString sceneId) override;
    QCoro::Task<> setSceneTags(QString sceneId, core::OrderedSet<dto::Tag> tags) override;
    QCoro::Task<> setDefaultScenes(core::OrderedSet<QString> sceneIds) override;
    QCoro::Task<> addSubScenesToSceneGroup(QString sceneGroupId,
                                           core::OrderedSet<QString> sceneIds) override;
    QCoro::Task<> deleteSubScenesFromSceneGroup(QString sceneGroupId) override;
    /// Forgets only the scene list, which names the scene called last.
    QCoro::Task<> callScene(QString sceneId) override;

    QCoro::Task<dto::SceneCallerList> getSceneCallerList() override;
    QCoro::Task<dto::SceneCaller> getSceneCaller(QString callerId) override;
    QCoro::Task<QString> createCaller(QString type, QString name) override;
    QCoro::Task<> deleteCaller(QString callerId) override;
    QCoro::Task<> activateCaller(QString callerId) override;
    QCoro::Task<> setCallerSwitchInput(QString callerId, QString switchId) override;
    QCoro::Task<> addSceneCallerOutput(QString callerId, QString sceneId) override;
    QCoro::Task<> removeSceneCallerOutput(QString callerId, QString sceneId) override;

    void invalidateAll();

    /// The scene list with every listed scene, and the caller list with
    /// every listed caller; each must be in the map.
    Commit readShowChildren(const ShowChildrenMap &map) override;

private:
    /// Runs the write; when it succeeds, forgets the scene list and the
    /// scene (all scenes for the empty id).
    QCoro::Task<> afterSceneWrite(QCoro::Task<> write, QString sceneId);
    /// Runs the write, then forgets the caller list and the caller (all
    /// callers for the empty id), whether the write succeeded or not.
    QCoro::Task<> afterCallerWrite(QCoro::Task<> write, QString callerId);

    std::shared_ptr<ISceneRestApi> m_rest;
    SingleDtoCache<dto::SceneList> m_sceneList;
    MultipleDtoCache<dto::Scene> m_scenes;
    SingleDtoCache<dto::SceneCallerList> m_callerList;
    MultipleDtoCache<dto::SceneCaller> m_callers;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
