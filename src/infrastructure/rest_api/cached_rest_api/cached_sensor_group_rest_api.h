#pragma once

#include "multiple_dto_cache.h"
#include "single_dto_cache.h"

#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "infrastructure/rest_api/rest_api/i_cachable_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The sensor-group API with its answers kept until a write through it, or
/// an invalidation, says they may be stale.
class CachedSensorGroupRestApi final : public ISensorGroupRestApi, public ICachableApi
{
public:
    explicit CachedSensorGroupRestApi(std::shared_ptr<ISensorGroupRestApi> rest);

    QCoro::Task<dto::SensorGroupList> getSensorGroupList() override;
    QCoro::Task<dto::SensorGroup> getSensorGroup(QString sensorGroupId) override;
    QCoro::Task<QString> createSensorGroup(QString name, QString type) override;
    QCoro::Task<> addSensorToSensorGroup(QString sensorId, QString sensorGroupId) override;
    QCoro::Task<> removeSensorFromSensorGroup(QString sensorId, QString sensorGroupId) override;
    QCoro::Task<> deleteSensorGroup(QString sensorGroupId) override;

    void invalidateIds(const core::OrderedSet<QString> &sensorGroupIds);
    void invalidateList();
    void invalidateAll();

    /// The sensor-group list with every listed group; each must be in the map.
    Commit readShowChildren(const ShowChildrenMap &map) override;

private:
    std::shared_ptr<ISensorGroupRestApi> m_rest;
    SingleDtoCache<dto::SensorGroupList> m_list;
    MultipleDtoCache<dto::SensorGroup> m_groups;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
