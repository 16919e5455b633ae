/*
 * Reads and changes light groups through one endpoint, mostly with a single request per call;
 * device membership and light parameters go out as batches. Several operations share the group's
 * own address and are told apart only by verb, body or query, so these must be changed with care.
 * The light-parameter update writes new values and reads the same addresses back within one batch.
 */
#include "group_rest_api.h"

#include "created_resource.h"
#include "resource_paths.h"

#include "infrastructure/rest_api/rest_caller/batched_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

QString tagsBody(const core::OrderedSet<dto::Tag> &tags)
{
    return dto::tagsToJsonString(QList<dto::Tag>(tags.begin(), tags.end()));
}

// The value sits one level deeper than the on state and the level do: 4000 gives
// {"colorTemperature": {"value": 4000}}. Shared by the single write and the batched update, so
// both send the same shape.
Json colorTemperatureBody(int kelvin)
{
    return Json{{"colorTemperature", {{"value", kelvin}}}};
}

} // namespace

GroupRestApi::GroupRestApi(std::shared_ptr<IRestCaller> restCaller)
    : m_endpoint(std::move(restCaller))
{}

QCoro::Task<dto::GroupList> GroupRestApi::getGroupList()
{
    return m_endpoint.read<dto::GroupList>(paths::uri(paths::kLightGroups));
}

QCoro::Task<dto::GroupInformation> GroupRestApi::getGroupInformation(QString groupId)
{
    return m_endpoint.read<dto::GroupInformation>(paths::lightGroupUri(groupId));
}

QCoro::Task<dto::LightParameterOnOff> GroupRestApi::getGroupOnOff(QString groupId)
{
    return m_endpoint.read<dto::LightParameterOnOff>(paths::lightGroupOnOffUri(groupId));
}

QCoro::Task<dto::LightParameterLevelControl> GroupRestApi::getGroupLevelControl(QString groupId)
{
    return m_endpoint.read<dto::LightParameterLevelControl>(
        paths::lightGroupLevelControlUri(groupId));
}

QCoro::Task<dto::LightParameterColorControl> GroupRestApi::getGroupColorControl(QString groupId)
{
    return m_endpoint.read<dto::LightParameterColorControl>(
        paths::lightGroupColorControlUri(groupId));
}

// Unlike the other writes this one needs the answer, as the id of the new group is taken from it.
QCoro::Task<QString> GroupRestApi::addGroup(QString name)
{
    return postForResourceId(m_endpoint, paths::uri(paths::kLightGroups),
                             Json{{"name", name.toStdString()}});
}

// The bare address deletes the whole group. removeDevicesFromGroup sends the same verb to the same
// address and differs only by its deviceId query.
QCoro::Task<> GroupRestApi::deleteGroup(QString groupId)
{
    return m_endpoint.write(RequestType::delete_, paths::lightGroupUri(groupId));
}

QCoro::Task<> GroupRestApi::renameGroup(QString groupId, QString name)
{
    return m_endpoint.write(RequestType::put, paths::lightGroupUri(groupId),
                            Json{{"name", name.toStdString()}});
}

QCoro::Task<> GroupRestApi::putGroupOnState(QString groupId, bool on)
{
    return m_endpoint.write(RequestType::put, paths::lightGroupOnOffUri(groupId), Json{{"on", on}});
}

QCoro::Task<> GroupRestApi::putGroupBrightness(QString groupId, int level)
{
    return m_endpoint.write(RequestType::put, paths::lightGroupLevelControlUri(groupId),
                            Json{{"level", level}});
}

QCoro::Task<> GroupRestApi::putGroupColorTemperature(QString groupId, int kelvin)
{
    return m_endpoint.write(RequestType::put, paths::lightGroupColorControlUri(groupId),
                            colorTemperatureBody(kelvin));
}

QCoro::Task<> GroupRestApi::addScene(QString groupId, QString sceneId)
{
    // The scene is named by its path with a leading slash added, as the path builder's result
    // comes without one.
    return m_endpoint.write(
        RequestType::post, paths::lightGroupUri(groupId),
        Json{{"sceneUrl", (u'/' + paths::sceneDetailsUri(sceneId)).toStdString()}});
}

QCoro::Task<> GroupRestApi::removeScene(QString groupId, QString sceneId)
{
    return m_endpoint.write(RequestType::delete_, paths::lightGroupUriForScene(groupId, sceneId));
}

// Shares verb and address with renameGroup; the "scene" key in place of "name" makes it a change
// to one scene's stored values.
QCoro::Task<> GroupRestApi::putSceneMemory(QString groupId, QString sceneId,
                                           dto::GroupInformationSceneMemory sceneMemory)
{
    const Json body{
        {"scene", {{"id", sceneId.toStdString()}, {"sceneMemory", sceneMemory.toJson()}}}};
    return m_endpoint.write(RequestType::put, paths::lightGroupUri(groupId), body);
}

QCoro::Task<> GroupRestApi::setGroupTags(QString groupId, core::OrderedSet<dto::Tag> tags)
{
    return m_endpoint.write(RequestType::post, paths::lightGroupUri(groupId), tagsBody(tags));
}

// Sends one post per device to the group's address, all in one batch. An empty set still reaches
// sendBatch, with an empty list.
QCoro::Task<> GroupRestApi::addDevicesToGroup(QString groupId, core::OrderedSet<QString> deviceIds)
{
    QList<BatchedRequest> messages;
    for (const QString &deviceId : deviceIds) {
        // Adding names the device by its path with a leading slash, whereas removing passes the
        // bare id in the query.
        const QString deviceUrl = u'/' + paths::lightUri(deviceId);
        messages.append(BatchedRequest::post(paths::lightGroupUri(groupId),
                                             Json{{"deviceUrl", deviceUrl.toStdString()}}));
    }
    auto sending = m_endpoint.sendBatch(std::move(messages));
    co_await sending;
}

QCoro::Task<> GroupRestApi::removeDevicesFromGroup(QString groupId,
                                                   core::OrderedSet<QString> deviceIds)
{
    QList<BatchedRequest> messages;
    for (const QString &deviceId : deviceIds) {
        messages.append(BatchedRequest::delete_(paths::lightGroupUri(groupId),
                                                QList<QString>{u"deviceId="_s + deviceId}));
    }
    auto sending = m_endpoint.sendBatch(std::move(messages));
    co_await sending;
}

// Sends the new values of all groups and returns the state read back, keyed by address. A group
// contributes only the parameters that have a new value, so one without any adds no message and
// has no answer in the result.
QCoro::Task<IGroupRestApi::ParameterAnswers>
GroupRestApi::updateLightParameters(std::vector<domain::Group> groups)
{
    QList<BatchedRequest> writes;
    QList<BatchedRequest> reads;
    // Queues a write and its read together, so both lists stay equally long and every written
    // address is also read.
    const auto add = [&](const QString &path, const Json &body) {
        writes.append(BatchedRequest::put(path, body));
        reads.append(BatchedRequest::get(path));
    };
    // The three checks are independent: a group with a new on state and a new brightness adds two
    // writes and two reads.
    for (const domain::Group &group : groups) {
        const domain::LightParameter &parameter = group.lightParameter();
        if (parameter.newOnState) {
            add(paths::lightGroupOnOffUri(group.id()), Json{{"on", parameter.newOnState->isOn}});
        }
        if (parameter.newBrightness) {
            add(paths::lightGroupLevelControlUri(group.id()),
                Json{{"level", parameter.newBrightness->daliValue()}});
        }
        if (parameter.newColorTemperature) {
            add(paths::lightGroupColorControlUri(group.id()),
                colorTemperatureBody(parameter.newColorTemperature->value));
        }
    }
    // All writes are placed before all reads. Three changed parameters give six messages, three
    // puts followed by three gets, so a read never precedes the write to its address.
    auto sending = m_endpoint.sendBatch(writes + reads);
    const QList<BatchedResponse> answers = co_await sending;
    ParameterAnswers result;
    for (const BatchedResponse &answer : answers) {
        // Answers to the puts are skipped; only the gets carry the state to return. Matching goes
        // by the answer's own address, not by its position in the batch.
        if (answer.action() == RequestType::get) {
            result.set(answer.url(), decodeJsonObject(answer.body()));
        }
    }
    co_return result;
}

} // namespace orbilume::infrastructure
