/*
 * Caches the sensor-group list and the single groups by id in front of a wrapped sensor-group API.
 * Reads go through the caches; a write is passed on, and after it succeeds the entries it affects
 * are dropped, so a failed write leaves them in place. The bulk fill first parses the list and its
 * groups and then hands back a commit that stores both together.
 */
#include "cached_sensor_group_rest_api.h"

#include "flat_map.h"

#include "infrastructure/rest_api/rest_api/resource_paths.h"

namespace orbilume::infrastructure {

CachedSensorGroupRestApi::CachedSensorGroupRestApi(std::shared_ptr<ISensorGroupRestApi> rest)
    : m_rest(std::move(rest))
{}

QCoro::Task<dto::SensorGroupList> CachedSensorGroupRestApi::getSensorGroupList()
{
    // The shared pointer is copied into the loader so that it can run without access to this
    // object.
    return m_list.get([rest = m_rest] { return rest->getSensorGroupList(); });
}

QCoro::Task<dto::SensorGroup> CachedSensorGroupRestApi::getSensorGroup(QString sensorGroupId)
{
    return m_groups.get([rest = m_rest](QString id) { return rest->getSensorGroup(id); },
                        sensorGroupId);
}

QCoro::Task<QString> CachedSensorGroupRestApi::createSensorGroup(QString name, QString type)
{
    auto alive = m_lifetime.token();
    auto creating = m_rest->createSensorGroup(name, type);
    QString id = co_await creating;
    // The object may be gone after the wait, so this check has to precede the use of `m_list`.
    alive.ensure();
    m_list.invalidate();
    co_return id;
}

QCoro::Task<> CachedSensorGroupRestApi::addSensorToSensorGroup(QString sensorId,
                                                               QString sensorGroupId)
{
    // Changing the members of a group drops that group's entry only; the list stays cached. The id
    // is captured by value because the continuation runs after this function has returned.
    return core::thenWhileAlive(m_lifetime.token(),
                                m_rest->addSensorToSensorGroup(sensorId, sensorGroupId),
                                [=, this] { m_groups.invalidateById(sensorGroupId); });
}

QCoro::Task<> CachedSensorGroupRestApi::removeSensorFromSensorGroup(QString sensorId,
                                                                    QString sensorGroupId)
{
    return core::thenWhileAlive(m_lifetime.token(),
                                m_rest->removeSensorFromSensorGroup(sensorId, sensorGroupId),
                                [=, this] { m_groups.invalidateById(sensorGroupId); });
}

QCoro::Task<> CachedSensorGroupRestApi::deleteSensorGroup(QString sensorGroupId)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->deleteSensorGroup(sensorGroupId),
                                [=, this] {
                                    // A deleted group must vanish from both places: the list would
                                    // still name it, and a lookup by id could still be answered
                                    // from the cache.
                                    m_list.invalidate();
                                    m_groups.invalidateById(sensorGroupId);
                                });
}

void CachedSensorGroupRestApi::invalidateIds(const core::OrderedSet<QString> &sensorGroupIds)
{
    // The list is left alone here; a caller that needs it dropped as well must also call
    // `invalidateList`.
    for (const QString &id : sensorGroupIds) {
        m_groups.invalidateById(id);
    }
}

void CachedSensorGroupRestApi::invalidateList()
{
    m_list.invalidate();
}

void CachedSensorGroupRestApi::invalidateAll()
{
    m_list.invalidate();
    m_groups.invalidate();
}

ICachableApi::Commit CachedSensorGroupRestApi::readShowChildren(const ShowChildrenMap &map)
{
    dto::SensorGroupList list =
        dto::SensorGroupList::fromJson(requiredEntry(map, paths::uri(paths::kSensorGroups)));
    std::vector<std::pair<QString, dto::SensorGroup>> groups;
    for (const dto::SensorGroup &group : list.groups()) {
        // Each listed group needs an object under its own URL. One missing object throws here,
        // before the commit exists, so the old list and groups remain.
        groups.emplace_back(group.id(),
                            dto::SensorGroup::fromJson(requiredEntry(map, group.url())));
    }
    // To be run once and while this object exists: the values are moved out of the closure, and
    // `this` is held without ownership.
    return [this, list = std::move(list), groups = std::move(groups)]() mutable {
        m_list.set(std::move(list));
        m_groups.replaceAll(std::move(groups));
    };
}

} // namespace orbilume::infrastructure
