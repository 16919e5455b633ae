/*
 * Turns scene and scene-caller operations into single requests on one shared endpoint. Ids go into
 * paths through the helpers in resource_paths.h, while names, flags and references to other
 * resources travel in a JSON body. Several operations share one path and differ only in the
 * request type or the body's key, so these must be changed with care. Apart from
 * setCallerSwitchInput, the methods are no coroutines themselves: they hand on the task they get,
 * and its errors reach whoever awaits it.
 */
#include "scenes_rest_api.h"

#include "created_resource.h"
#include "resource_paths.h"

#include "domain/orbilume_system/communication_error.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

Json idList(const core::OrderedSet<QString> &ids)
{
    // Starts as an explicit array because a default Json is null: an empty set must give [] and
    // not null. The ids stay strings, so "7" is sent as "7" and not as the number 7.
    Json list = Json::array();
    for (const QString &id : ids) {
        list.push_back(id.toStdString());
    }
    return list;
}

} // namespace

ScenesRestApi::ScenesRestApi(std::shared_ptr<IRestCaller> restCaller)
    : m_endpoint(std::move(restCaller))
{}

QCoro::Task<dto::SceneList> ScenesRestApi::getSceneList()
{
    return m_endpoint.read<dto::SceneList>(paths::uri(paths::kScenes));
}

QCoro::Task<dto::Scene> ScenesRestApi::getSceneDetails(QString sceneId)
{
    return m_endpoint.read<dto::Scene>(paths::sceneDetailsUri(sceneId));
}

QCoro::Task<QString> ScenesRestApi::createScene(QString name)
{
    return postForResourceId(m_endpoint, paths::uri(paths::kScenes),
                             Json{{"name", name.toStdString()}});
}

QCoro::Task<> ScenesRestApi::renameScene(QString sceneId, QString name)
{
    // The double braces make an object of one key and value: the name Hall gives {"name":"Hall"}.
    return m_endpoint.write(RequestType::put, paths::sceneDetailsUri(sceneId),
                            Json{{"name", name.toStdString()}});
}

QCoro::Task<> ScenesRestApi::deleteScene(QString sceneId)
{
    return m_endpoint.write(RequestType::delete_, paths::sceneDetailsUri(sceneId));
}

QCoro::Task<> ScenesRestApi::setSceneTags(QString sceneId, core::OrderedSet<dto::Tag> tags)
{
    // Same path as renameScene, but POST instead of PUT and with the tags as the body.
    return m_endpoint.write(RequestType::post, paths::sceneDetailsUri(sceneId),
                            dto::tagsToJsonString(QList<dto::Tag>(tags.begin(), tags.end())));
}

QCoro::Task<> ScenesRestApi::setDefaultScenes(core::OrderedSet<QString> sceneIds)
{
    // Goes to the scene collection, not to one scene, with the whole set in one list. An empty set
    // still sends {"defaultScenesList":[]}.
    return m_endpoint.write(RequestType::put, paths::uri(paths::kScenes),
                            Json{{"defaultScenesList", idList(sceneIds)}});
}

QCoro::Task<> ScenesRestApi::addSubScenesToSceneGroup(QString sceneGroupId,
                                                      core::OrderedSet<QString> sceneIds)
{
    return m_endpoint.write(RequestType::put, paths::sceneDetailsUri(sceneGroupId),
                            Json{{"subScenes", idList(sceneIds)}});
}

QCoro::Task<> ScenesRestApi::deleteSubScenesFromSceneGroup(QString sceneGroupId)
{
    // The "?subScenes" at the end of this path is all that sets the request apart from
    // deleteScene, which sends DELETE to the plain scene path.
    return m_endpoint.write(RequestType::delete_, paths::subSceneDeleteUri(sceneGroupId));
}

QCoro::Task<> ScenesRestApi::callScene(QString sceneId)
{
    // The body is given as text because an empty Json{} is null and would be sent as "null"
    // instead of an empty object.
    return m_endpoint.write(RequestType::post, paths::appcallerUri(sceneId), u"{}"_s);
}

QCoro::Task<dto::SceneCallerList> ScenesRestApi::getSceneCallerList()
{
    return m_endpoint.read<dto::SceneCallerList>(paths::uri(paths::kSceneCallers)
                                                 + u"?showChildren"_s);
}

QCoro::Task<dto::SceneCaller> ScenesRestApi::getSceneCaller(QString callerId)
{
    return m_endpoint.read<dto::SceneCaller>(paths::scenecallerUri(callerId));
}

QCoro::Task<QString> ScenesRestApi::createCaller(QString type, QString name)
{
    return postForResourceId(m_endpoint, paths::uri(paths::kSceneCallers),
                             Json{{"name", name.toStdString()}, {"type", type.toStdString()}});
}

QCoro::Task<> ScenesRestApi::deleteCaller(QString callerId)
{
    return m_endpoint.write(RequestType::delete_, paths::scenecallerUri(callerId));
}

QCoro::Task<> ScenesRestApi::activateCaller(QString callerId)
{
    return m_endpoint.write(RequestType::put, paths::scenecallerUri(callerId),
                            Json{{"active", true}});
}

QCoro::Task<> ScenesRestApi::setCallerSwitchInput(QString callerId, QString switchId)
{
    // Since this method is a coroutine, the exception is kept in the task and arrives when the
    // caller awaits it, not at the call itself.
    if (callerId.isEmpty()) {
        throw domain::CommunicationErrorException(domain::CommunicationError::badRequest);
    }
    // The body refers to the switch by its resource path, not by its bare id.
    const QString deviceUrl = paths::switchDetailsUri(switchId);
    auto writing = m_endpoint.write(RequestType::post, paths::scenecallerUri(callerId),
                                    Json{{"deviceUrl", deviceUrl.toStdString()}});
    co_await writing;
}

QCoro::Task<> ScenesRestApi::addSceneCallerOutput(QString callerId, QString sceneId)
{
    const QString sceneUrl = paths::sceneDetailsUri(sceneId);
    // Posts to the same path as setCallerSwitchInput; the key tells them apart, "sceneUrl" for an
    // output and "deviceUrl" for the input.
    return m_endpoint.write(RequestType::post, paths::scenecallerUri(callerId),
                            Json{{"sceneUrl", sceneUrl.toStdString()}});
}

QCoro::Task<> ScenesRestApi::removeSceneCallerOutput(QString callerId, QString sceneId)
{
    // Both ids are in the path, so only this scene's link is addressed. The caller's path alone
    // would be the request deleteCaller sends.
    return m_endpoint.write(RequestType::delete_,
                            paths::scenecallerUriWithSceneId(callerId, sceneId));
}

} // namespace orbilume::infrastructure
