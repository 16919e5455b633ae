#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace orbilume::domain {

/// The input sensor of threshold switches and the current light value of a
/// sensor, as the threshold-switch screen needs them.
class ThresholdSwitchAdapter
{
public:
    virtual ~ThresholdSwitchAdapter() = default;

    /// The id of the switch's input sensor; none when it has none or the id
    /// is no threshold switch.
    virtual std::optional<QString> getInputSensorOfThresholdSwitch(const QString &id) const = 0;
    /// Makes the sensor the switch's input unless it already is.
    virtual QCoro::Task<> assignSensorToThresholdSwitch(QString sensorId,
                                                        QString thresholdSwitchId) = 0;
    virtual QCoro::Task<> removeSensorFromThresholdSwitch(QString thresholdSwitchId) = 0;
    /// The light value the sensor measures now; -1 when none is known. Calls
    /// must not overlap.
    virtual QCoro::Task<int> getLightSensorValueOfSensor(QString sensorId) = 0;
};

} // namespace orbilume::domain
