#pragma once

#include "multiple_dto_cache.h"
#include "single_dto_cache.h"

#include "core/lifetime.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/i_cachable_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The group API with its answers kept until a write through it, or an
/// invalidation, says they may be stale. Filled from the show-children
/// answer at session start; `reload` refills it in one request.
class CachedGroupRestApi final : public IGroupRestApi, public ICachableApi
{
public:
    CachedGroupRestApi(std::shared_ptr<IGroupRestApi> rest,
                       std::shared_ptr<IRestCaller> restCaller);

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
    /// Forgets the group's entries and the list before it writes, so that
    /// even a failed write leaves nothing stale.
    QCoro::Task<> addDevicesToGroup(QString groupId, core::OrderedSet<QString> deviceIds) override;
    QCoro::Task<> removeDevicesFromGroup(QString groupId,
                                         core::OrderedSet<QString> deviceIds) override;
    /// Writes and reads back in one batch; the read-back answers replace the
    /// cached parameters, so no further read is needed. Answers an empty map.
    QCoro::Task<ParameterAnswers> updateLightParameters(std::vector<domain::Group> groups) override;
    /// GET "rest/devices/lights/groups?showChildren", which refills every
    /// group cache.
    QCoro::Task<> reload() override;

    /// Forgets on/off, level and colour of each id, and the details too when
    /// `invalidateGeneralInformation`.
    void invalidateIds(const core::OrderedSet<QString> &groupIds,
                       bool invalidateGeneralInformation = false);
    void invalidateAll();

    /// The group list under "rest/devices/lights/groups" (required), then
    /// the details and parameters of every listed group that the map holds.
    Commit readShowChildren(const ShowChildrenMap &map) override;

private:
    /// Reads the details and parameters of `groupIds` that `map` holds.
    Commit readCaches(const core::OrderedSet<QString> &groupIds, const ShowChildrenMap &map);

    std::shared_ptr<IGroupRestApi> m_rest;
    RestEndpoint m_endpoint;
    SingleDtoCache<dto::GroupList> m_list;
    MultipleDtoCache<dto::GroupInformation> m_information;
    MultipleDtoCache<dto::LightParameterOnOff> m_onOff;
    MultipleDtoCache<dto::LightParameterLevelControl> m_level;
    MultipleDtoCache<dto::LightParameterColorControl> m_color;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
