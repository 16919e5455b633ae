#pragma once

#include "core/lifetime.h"
#include "domain/groups/group_adapter.h"
#include "domain/groups/group_repository.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// Live sensor values of a group's automatic light control.
class RestGroupAdapter final : public domain::GroupAdapter
{
public:
    RestGroupAdapter(std::shared_ptr<CachedSensorGroupRestApi> sensorGroups,
                     std::shared_ptr<AggregatedGroupMapping> aggregatedGroups,
                     std::shared_ptr<domain::GroupRepository> groups);

    QCoro::Task<std::pair<int, int>> getCurrentSensorValueForGroup(domain::Group group) override;
    /// Forgets the cached light-sensor group before reading it, so every
    /// call asks the gateway.
    QCoro::Task<std::optional<int>> lightSensorGroupValueForGroup(domain::Group group) override;

private:
    std::shared_ptr<CachedSensorGroupRestApi> m_sensorGroups;
    std::shared_ptr<AggregatedGroupMapping> m_aggregatedGroups;
    std::shared_ptr<domain::GroupRepository> m_groups;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
