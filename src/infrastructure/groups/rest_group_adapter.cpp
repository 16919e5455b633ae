/*
 * Reads a group's light sensor values. Both queries first find the aggregated group by its id and
 * then follow an id held there, to the sensor's task module or to its sensor group; a missing id
 * ends the query without a further request.
 */
#include "rest_group_adapter.h"

namespace orbilume::infrastructure {

RestGroupAdapter::RestGroupAdapter(std::shared_ptr<CachedSensorGroupRestApi> sensorGroups,
                                   std::shared_ptr<AggregatedGroupMapping> aggregatedGroups,
                                   std::shared_ptr<domain::GroupRepository> groups)
    : m_sensorGroups(std::move(sensorGroups))
    , m_aggregatedGroups(std::move(aggregatedGroups))
    , m_groups(std::move(groups))
{}

QCoro::Task<std::pair<int, int>>
RestGroupAdapter::getCurrentSensorValueForGroup(domain::Group group)
{
    auto alive = m_lifetime.token();
    auto finding = m_aggregatedGroups->findByGroupId(group.id());
    const auto aggregated = co_await finding;
    // Comes between the await and the next use of a member, since the adapter may have gone
    // meanwhile.
    alive.ensure();
    const std::optional<QString> module = aggregated->lightSensorTaskModuleId();
    if (!module) {
        // A group without the module gives the same pair as a reading of zero for both values.
        co_return std::pair{0, 0};
    }
    auto reading = m_groups->getCurrentValues(*module);
    const domain::GroupCurrentValues values = co_await reading;
    // No member is used after this second await, so the token is not checked again.
    co_return std::pair{values.currentValue, values.calculatedNominalValue};
}

QCoro::Task<std::optional<int>> RestGroupAdapter::lightSensorGroupValueForGroup(domain::Group group)
{
    auto alive = m_lifetime.token();
    auto finding = m_aggregatedGroups->findByGroupId(group.id());
    const auto aggregated = co_await finding;
    alive.ensure();
    const std::optional<QString> sensorGroupId = aggregated->lightSensorGroupId();
    if (!sensorGroupId) {
        co_return std::nullopt;
    }
    // Must precede the read, or the cached sensor group could answer with an old measurement.
    m_sensorGroups->invalidateIds(core::OrderedSet<QString>{*sensorGroupId});
    auto reading = m_sensorGroups->getSensorGroup(*sensorGroupId);
    const dto::SensorGroup sensorGroup = co_await reading;
    // Null for any other kind of sensor group, which then gives no value instead of 0.
    if (const auto *light = sensorGroup.as<dto::LightSensorGroup>()) {
        co_return int(light->measureValue());
    }
    co_return std::nullopt;
}

} // namespace orbilume::infrastructure
