#pragma once

#include "core/ordered_set.h"
#include "infrastructure/rest_api/dto/scene_dto.h"
#include "infrastructure/rest_api/dto/tag.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// The gateway's scenes and scene groups below "rest/devices/scenes", the
/// default scenes, calling a scene, and the scene callers below
/// "rest/devices/scenes/scenecallers". A non-2xx status throws
/// `DomainErrorException` with the status's error.
class ISceneRestApi
{
public:
    virtual ~ISceneRestApi() = default;

    virtual QCoro::Task<dto::SceneList> getSceneList() = 0;
    virtual QCoro::Task<dto::Scene> getSceneDetails(QString sceneId) = 0;
    /// Answers the new scene's id, the empty text when the gateway gave none.
    virtual QCoro::Task<QString> createScene(QString name) = 0;
    virtual QCoro::Task<> renameScene(QString sceneId, QString name) = 0;
    virtual QCoro::Task<> deleteScene(QString sceneId) = 0;
    virtual QCoro::Task<> setSceneTags(QString sceneId, core::OrderedSet<dto::Tag> tags) = 0;
    virtual QCoro::Task<> setDefaultScenes(core::OrderedSet<QString> sceneIds) = 0;
    virtual QCoro::Task<> addSubScenesToSceneGroup(QString sceneGroupId,
                                                   core::OrderedSet<QString> sceneIds) = 0;
    virtual QCoro::Task<> deleteSubScenesFromSceneGroup(QString sceneGroupId) = 0;
    /// Triggers the scene on the gateway.
    virtual QCoro::Task<> callScene(QString sceneId) = 0;

    /// The callers with their children.
    virtual QCoro::Task<dto::SceneCallerList> getSceneCallerList() = 0;
    virtual QCoro::Task<dto::SceneCaller> getSceneCaller(QString callerId) = 0;
    /// Answers the new caller's id, the empty text when the gateway gave none.
    virtual QCoro::Task<QString> createCaller(QString type, QString name) = 0;
    virtual QCoro::Task<> deleteCaller(QString callerId) = 0;
    virtual QCoro::Task<> activateCaller(QString callerId) = 0;
    /// Throws `CommunicationErrorException(badRequest)` for an empty caller
    /// id before anything is sent.
    virtual QCoro::Task<> setCallerSwitchInput(QString callerId, QString switchId) = 0;
    virtual QCoro::Task<> addSceneCallerOutput(QString callerId, QString sceneId) = 0;
    virtual QCoro::Task<> removeSceneCallerOutput(QString callerId, QString sceneId) = 0;
};

/// The uncached scene API: one request per operation.
class ScenesRestApi final : public ISceneRestApi
{
public:
    explicit ScenesRestApi(std::shared_ptr<IRestCaller> restCaller);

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
    QCoro::Task<> callScene(QString sceneId) override;

    QCoro::Task<dto::SceneCallerList> getSceneCallerList() override;
    QCoro::Task<dto::SceneCaller> getSceneCaller(QString callerId) override;
    QCoro::Task<QString> createCaller(QString type, QString name) override;
    QCoro::Task<> deleteCaller(QString callerId) override;
    QCoro::Task<> activateCaller(QString callerId) override;
    QCoro::Task<> setCallerSwitchInput(QString callerId, QString switchId) override;
    QCoro::Task<> addSceneCallerOutput(QString callerId, QString sceneId) override;
    QCoro::Task<> removeSceneCallerOutput(QString callerId, QString sceneId) override;

private:
    RestEndpoint m_endpoint;
};

} // namespace orbilume::infrastructure
