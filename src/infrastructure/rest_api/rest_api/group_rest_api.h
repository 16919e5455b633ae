#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "domain/groups/group.h"
#include "infrastructure/rest_api/dto/group_dto.h"
#include "infrastructure/rest_api/dto/light_parameter_dto.h"
#include "infrastructure/rest_api/dto/tag.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// The gateway's light groups below "rest/devices/lights/groups": the list,
/// each group's details and its on/off, level and colour parameters, and
/// every edit of a group. A non-2xx status throws `DomainErrorException`
/// with the status's error; an answer of the wrong shape throws it with
/// `wrongObjectType`.
class IGroupRestApi
{
public:
    /// Resource path to the JSON object read there.
    using ParameterAnswers = core::OrderedMap<QString, Json>;

    virtual ~IGroupRestApi() = default;

    virtual QCoro::Task<dto::GroupList> getGroupList() = 0;
    virtual QCoro::Task<dto::GroupInformation> getGroupInformation(QString groupId) = 0;
    virtual QCoro::Task<dto::LightParameterOnOff> getGroupOnOff(QString groupId) = 0;
    virtual QCoro::Task<dto::LightParameterLevelControl> getGroupLevelControl(QString groupId) = 0;
    virtual QCoro::Task<dto::LightParameterColorControl> getGroupColorControl(QString groupId) = 0;

    /// Answers the new group's id.
    virtual QCoro::Task<QString> addGroup(QString name) = 0;
    virtual QCoro::Task<> deleteGroup(QString groupId) = 0;
    virtual QCoro::Task<> renameGroup(QString groupId, QString name) = 0;
    virtual QCoro::Task<> putGroupOnState(QString groupId, bool on) = 0;
    /// `level` is a DALI arc level.
    virtual QCoro::Task<> putGroupBrightness(QString groupId, int level) = 0;
    virtual QCoro::Task<> putGroupColorTemperature(QString groupId, int kelvin) = 0;
    virtual QCoro::Task<> addScene(QString groupId, QString sceneId) = 0;
    virtual QCoro::Task<> removeScene(QString groupId, QString sceneId) = 0;
    virtual QCoro::Task<> putSceneMemory(QString groupId, QString sceneId,
                                         dto::GroupInformationSceneMemory sceneMemory) = 0;
    virtual QCoro::Task<> setGroupTags(QString groupId, core::OrderedSet<dto::Tag> tags) = 0;
    /// One batch of one message per device; the gateway's per-message
    /// answers are not examined.
    virtual QCoro::Task<> addDevicesToGroup(QString groupId,
                                            core::OrderedSet<QString> deviceIds) = 0;
    virtual QCoro::Task<> removeDevicesFromGroup(QString groupId,
                                                 core::OrderedSet<QString> deviceIds) = 0;
    /// Writes the pending light parameter of every group and reads the
    /// written parameters back, in one batch; answers what was read.
    virtual QCoro::Task<ParameterAnswers>
    updateLightParameters(std::vector<domain::Group> groups) = 0;
    /// Reads every group again; only a caching implementation does anything.
    virtual QCoro::Task<> reload() = 0;
};

/// The uncached group API: one request (or one batch) per operation.
class GroupRestApi final : public IGroupRestApi
{
public:
    explicit GroupRestApi(std::shared_ptr<IRestCaller> restCaller);

    QCoro::Task<dto::GroupList> getGroupList() override;
    QCoro::Task<dto::GroupInformation> getGroupInformation(QString groupId) override;
    QCoro::Task<dto::LightParameterOnOff> getGroupOnOff(QString groupId) override;
    QCoro::Task<dto::LightParameterLevelControl> getGroupLevelControl(QString groupId) override;
    QCoro::Task<dto::LightParameterColorControl> getGroupColorControl(QString groupId) override;

    QCoro::Task<QString> addGroup(QString name) override;
    QCoro::Task<> deleteGroup(QString groupId) override;
    QCoro::Task<> renameGroup(QString groupId, QString name) override;
    QCoro::Task<> putGroupOnState(QString groupId, bool on) override;
    QCoro::Task<> putGroupBrightness(QString groupId, int level) override;
    QCoro::Task<> putGroupColorTemperature(QString groupId, int kelvin) override;
    QCoro::Task<> addScene(QString groupId, QString sceneId) override;
    QCoro::Task<> removeScene(QString groupId, QString sceneId) override;
    QCoro::Task<> putSceneMemory(QString groupId, QString sceneId,
                                 dto::GroupInformationSceneMemory sceneMemory) override;
    QCoro::Task<> setGroupTags(QString groupId, core::OrderedSet<dto::Tag> tags) override;
    QCoro::Task<> addDevicesToGroup(QString groupId, core::OrderedSet<QString> deviceIds) override;
    QCoro::Task<> removeDevicesFromGroup(QString groupId,
                                         core::OrderedSet<QString> deviceIds) override;
    QCoro::Task<ParameterAnswers> updateLightParameters(std::vector<domain::Group> groups) override;
    QCoro::Task<> reload() override { co_return; }

private:
    RestEndpoint m_endpoint;
};

} // namespace orbilume::infrastructure
