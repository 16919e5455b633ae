/*
 * Reads and changes the input reference of threshold-control task modules and measures single
 * sensors. The input methods go through inputOf(), which tells "no threshold control" (nullopt)
 * from "control without input" (empty text), so assigning works in the second case and does
 * nothing in the first. Measuring needs a group: sensorGroupId() finds or creates it, and
 * getLightSensorValueOfSensor() fits its membership to the sensor and reads it again. The token
 * from m_lifetime is checked after an await wherever members are used next.
 */
#include "rest_threshold_switch_adapter.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kSensorPrefix = u"rest/devices/controls/sensors/"_s;

} // namespace

RestThresholdSwitchAdapter::RestThresholdSwitchAdapter(
    std::shared_ptr<TaskModuleRestApi> taskModules,
    std::shared_ptr<CachedSensorGroupRestApi> sensorGroups)
    : m_taskModules(std::move(taskModules))
    , m_sensorGroups(std::move(sensorGroups))
{}

std::optional<QString> RestThresholdSwitchAdapter::inputOf(const QString &thresholdSwitchId) const
{
    const std::optional<dto::TaskModule> module = m_taskModules->get(thresholdSwitchId);
    const auto *control = module ? module->as<dto::ThresholdControl>() : nullptr;
    if (!control) {
        return std::nullopt;
    }
    return control->input().value_or(QString());
}

std::optional<QString>
RestThresholdSwitchAdapter::getInputSensorOfThresholdSwitch(const QString &id) const
{
    std::optional<QString> input = inputOf(id);
    if (input && input->startsWith(u'/')) {
        // The module keeps the reference in the form it was written in,
        // which is with a leading "/".
        input->remove(0, 1);
    }
    // For example, "/rest/devices/controls/sensors/s7" has lost its slash by now, matches the
    // prefix and yields "s7". An empty input fails the prefix test and ends as nullopt, like a
    // missing module.
    if (!input || !input->startsWith(kSensorPrefix)) {
        return std::nullopt;
    }
    return input->mid(kSensorPrefix.size());
}

QCoro::Task<> RestThresholdSwitchAdapter::assignSensorToThresholdSwitch(QString sensorId,
                                                                        QString thresholdSwitchId)
{
    const std::optional<QString> input = inputOf(thresholdSwitchId);
    // Only the end is compared, because the stored reference has a path before the id; a match
    // saves the write.
    if (!input || input->endsWith(sensorId)) {
        co_return;
    }
    auto assigning = m_taskModules->setTaskModuleInputSensor(thresholdSwitchId, sensorId);
    co_await assigning;
}

QCoro::Task<> RestThresholdSwitchAdapter::removeSensorFromThresholdSwitch(QString thresholdSwitchId)
{
    const std::optional<QString> input = inputOf(thresholdSwitchId);
    if (!input || input->isEmpty()) {
        co_return;
    }
    auto removing = m_taskModules->removeTaskModuleInput(thresholdSwitchId);
    co_await removing;
}

QCoro::Task<QString> RestThresholdSwitchAdapter::sensorGroupId()
{
    auto alive = m_lifetime.token();
    const QString name = QString::fromLatin1(kSensorGroupName);
    auto listing = m_sensorGroups->getSensorGroupList();
    const dto::SensorGroupList list = co_await listing;
    alive.ensure();
    for (const dto::SensorGroup &group : list.groups()) {
        if (group.name() == name) {
            co_return group.id();
        }
    }
    auto creating = m_sensorGroups->createSensorGroup(name, u"lightsensorgroup"_s);
    QString created = co_await creating;
    co_return created;
}

QCoro::Task<int> RestThresholdSwitchAdapter::getLightSensorValueOfSensor(QString sensorId)
{
    auto alive = m_lifetime.token();
    auto finding = sensorGroupId();
    const QString groupId = co_await finding;
    alive.ensure();
    auto reading = m_sensorGroups->getSensorGroup(groupId);
    const dto::SensorGroup group = co_await reading;
    alive.ensure();
    // With members A and B and B asked for, A is removed and B stays, so nothing is added. The
    // loop runs over the local `group`, which the removals do not change.
    bool isMember = false;
    for (const dto::SensorDevice &member : group.devices()) {
        if (member.id() == sensorId) {
            isMember = true;
            continue;
        }
        auto removing = m_sensorGroups->removeSensorFromSensorGroup(member.id(), groupId);
        co_await removing;
        alive.ensure();
    }
    if (!isMember) {
        auto adding = m_sensorGroups->addSensorToSensorGroup(sensorId, groupId);
        co_await adding;
        alive.ensure();
    }
    // The group was read before its membership changed, and the API object caches, so without this
    // the second read could answer with the old value.
    m_sensorGroups->invalidateIds({groupId});
    auto rereading = m_sensorGroups->getSensorGroup(groupId);
    const dto::SensorGroup current = co_await rereading;
    const auto *light = current.as<dto::LightSensorGroup>();
    // -1 stands for a group that is not a light-sensor group; otherwise int() cuts off any
    // fraction.
    co_return light ? int(light->measureValue()) : -1;
}

} // namespace orbilume::infrastructure
