#pragma once

#include "core/lifetime.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The input sensor of threshold-control modules, and a sensor's current
/// light value read through a light-sensor group of its own
/// ("QV_Threshold_Switch_Temp_Sensor_Group"), which it creates when the
/// gateway lacks it and which holds exactly the sensor last asked for.
class RestThresholdSwitchAdapter final : public domain::ThresholdSwitchAdapter
{
public:
    static constexpr const char *kSensorGroupName = "QV_Threshold_Switch_Temp_Sensor_Group";

    RestThresholdSwitchAdapter(std::shared_ptr<TaskModuleRestApi> taskModules,
                               std::shared_ptr<CachedSensorGroupRestApi> sensorGroups);

    /// The rest of an input "rest/devices/controls/sensors/<id>", with or
    /// without a leading "/".
    std::optional<QString> getInputSensorOfThresholdSwitch(const QString &id) const override;
    QCoro::Task<> assignSensorToThresholdSwitch(QString sensorId,
                                                QString thresholdSwitchId) override;
    QCoro::Task<> removeSensorFromThresholdSwitch(QString thresholdSwitchId) override;
    /// Makes the sensor the only member of the adapter's group and answers
    /// the group's measured value.
    QCoro::Task<int> getLightSensorValueOfSensor(QString sensorId) override;

private:
    /// The module's input ("" when absent) when it is a threshold control.
    std::optional<QString> inputOf(const QString &thresholdSwitchId) const;
    /// The id of the adapter's sensor group, created when missing.
    QCoro::Task<QString> sensorGroupId();

    std::shared_ptr<TaskModuleRestApi> m_taskModules;
    std::shared_ptr<CachedSensorGroupRestApi> m_sensorGroups;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
