#pragma once

#include "core/factory_params.h"
#include "core/ordered_set.h"
#include "core/state_holder.h"
#include "domain/devices/device_enums.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"
#include "domain/scenes/light_scene.h"
#include "domain/threshold_switches/threshold_switch.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::core {
class AsyncMutex;
class EventBus;
} // namespace orbilume::core

namespace orbilume::domain {
class LightSceneRepository;
class LogicalDeviceRepository;
class PhysicalDeviceRepository;
class ThresholdSwitchAdapter;
class ThresholdSwitchRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// One twilight switch as its details page edits it: the two whole-number
/// levels, the light sensor, the live sensor value and both scene sets.
struct ThresholdSwitchDetailsState
{
    /// The switch as stored; follows the repository.
    domain::ThresholdSwitch thresholdSwitch;
    int turnOnValue = 0;
    int turnOffValue = 0;
    std::optional<domain::AnyPhysicalDevice> assignedSensor;
    domain::LightSensorType lightSensorType = domain::LightSensorType::normal;
    std::optional<int> sensorValue;
    core::OrderedSet<domain::LightScene> switchOnScenes;
    core::OrderedSet<domain::LightScene> switchOffScenes;
    bool configChanged = false;

    /// `setLevel - hysteresis`, rounded to the nearest whole number with
    /// halves away from zero.
    static int turnOnValueOf(const domain::ThresholdSwitch &thresholdSwitch);
    /// `setLevel + hysteresis`, rounded the same way.
    static int turnOffValueOf(const domain::ThresholdSwitch &thresholdSwitch);
    /// Something changed, a sensor is chosen and both scene sets hold a scene.
    bool canSave() const;

    bool operator==(const ThresholdSwitchDetailsState &) const = default;
};

/// The details page's holder of one twilight switch. After its creation it
/// reads the switch's input sensor and both scene sets.
class ThresholdSwitchDetailsCubit : public core::StateHolder<ThresholdSwitchDetailsState>
{
public:
    using FactoryParams = core::FactoryParams<domain::ThresholdSwitch>;

    ThresholdSwitchDetailsCubit(std::shared_ptr<domain::ThresholdSwitchRepository> repository,
                                std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
                                std::shared_ptr<domain::ThresholdSwitchAdapter> adapter,
                                std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
                                std::shared_ptr<domain::LightSceneRepository> scenes,
                                std::shared_ptr<core::EventBus> eventBus,
                                domain::ThresholdSwitch thresholdSwitch);

    void updateTurnOnValue(int value);
    void updateTurnOffValue(int value);
    void updateSwitchOnScenes(core::OrderedSet<domain::LightScene> scenes);
    void updateSwitchOffScenes(core::OrderedSet<domain::LightScene> scenes);
    /// None removes the sensor.
    void updateAssignedSensor(std::optional<domain::AnyPhysicalDevice> device,
                              domain::LightSensorType type);
    /// Reads the current value of each light sensor of the assigned device;
    /// the last one read stays. Readings never overlap.
    QCoro::Task<> refreshSensorValue();
    /// The switch-on value from a fresh reading, never above the switch-off value.
    QCoro::Task<> teachInTurnOnValue();
    /// The switch-off value from a fresh reading, never below the switch-on value.
    QCoro::Task<> teachInTurnOffValue();
    /// Writes the levels, the scene sets and the input sensor. A level the
    /// user left alone keeps its stored value, so that a scene change does
    /// not move the levels. A device without a light sensor of the chosen
    /// type fails the save before anything is written
    /// (`DomainErrorException(wrongConfiguration)`); any failure keeps the
    /// edits for another try.
    QCoro::Task<> saveChanges();
    /// Shows the trimmed name at once and writes it with the switch's start
    /// and stop scenes. A refused write shows the stored name again and
    /// fails the call, so that the page reports it.
    QCoro::Task<> renameThresholdSwitch(QString name);
    /// Deletes the switch and announces that every scene may have changed.
    QCoro::Task<> deleteThresholdSwitch();
    /// The device's light sensor of that type, looked up in the held
    /// logical devices in the device's order.
    std::optional<domain::LightSensor>
    getLightSensorWithTypeFromPhysicalSensor(const domain::PhysicalDevice &device,
                                             domain::LightSensorType type) const;

private:
    QCoro::Task<> load();
    QCoro::Task<> teachIn(bool turnOn);
    /// The switch to write: the edited levels (the untouched ones as
    /// stored) and the ids of both scene sets.
    domain::ThresholdSwitch editedSwitch() const;

    std::shared_ptr<domain::ThresholdSwitchRepository> m_repository;
    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
    std::shared_ptr<domain::ThresholdSwitchAdapter> m_adapter;
    std::shared_ptr<domain::PhysicalDeviceRepository> m_physicalDevices;
    std::shared_ptr<domain::LightSceneRepository> m_scenes;
    std::shared_ptr<core::EventBus> m_eventBus;
    /// Shared with the readings in flight, which may outlive the holder.
    std::shared_ptr<core::AsyncMutex> m_sensorReads;
};

} // namespace orbilume::application
