#pragma once

#include "core/ordered_map.h"
#include "core/state_holder.h"
#include "domain/devices/device_enums.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::domain {
class BuildingRepository;
class LogicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

class StructureNotifier;

/// The light sensor chosen for a twilight switch in the sensor selection.
struct SensorSelectionSheetState
{
    /// The sensor devices offered: by product description, then id.
    std::vector<domain::AnyPhysicalDevice> sensors;
    /// The chosen light sensor; its own type says which optics it is.
    std::optional<domain::LightSensor> selectedSensor;
    domain::LightSensorType selectedLightSensorType = domain::LightSensorType::normal;
    /// The floor-plan page's sheet is expanded.
    bool isExpanded = false;

    /// The listed device that holds the chosen sensor.
    std::optional<domain::AnyPhysicalDevice> selectedPhysicalSensor() const;

    bool operator==(const SensorSelectionSheetState &) const = default;
};

/// Holds the choice of the side sheet and of the floor-plan page and shows
/// it as the highlighted device position on every floor plan.
class SensorSelectionSheetCubit : public core::StateHolder<SensorSelectionSheetState>
{
public:
    SensorSelectionSheetCubit(std::shared_ptr<StructureNotifier> structure,
                              std::shared_ptr<domain::BuildingRepository> buildings,
                              std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices);

    /// Sorts and stores the offered devices that hold a light sensor; the
    /// choice stays.
    void setSensors(std::vector<domain::AnyPhysicalDevice> sensors);
    /// Chooses the device's light sensor of that type, none when it has none.
    void setSelectedSensor(const domain::PhysicalDevice &device, domain::LightSensorType type);
    /// Chooses the sensor, or clears the choice when it is the chosen one.
    void toggleSelection(const domain::LightSensor &sensor);
    /// Toggles the first light sensor (by name) of the listed device.
    void toggleSelectionByIndex(int index);
    void toggleSelectionByPhysicalDevice(const domain::PhysicalDevice &device);
    /// Chooses the listed device's light sensor of that type when it has
    /// one and it is not chosen yet; the highlight stays (same device).
    void updateTypeOfIndex(int index, domain::LightSensorType type);
    bool isSelectedByIndex(int index) const;
    /// The chosen optics when the listed device holds the choice, else `normal`.
    domain::LightSensorType lightSensorTypeOfIndex(int index) const;
    void expansionStateChanged(bool expanded);

private:
    /// The device's light sensors held by the logical-device repository,
    /// by name, then id.
    std::vector<domain::LightSensor> lightSensorsOf(const domain::PhysicalDevice &device) const;
    const domain::PhysicalDevice *sensorAt(int index) const;
    void choose(std::optional<domain::LightSensor> sensor);
    void rebuildPositionIndex();

    std::shared_ptr<StructureNotifier> m_structure;
    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
    /// Device id to the id of the device position holding it.
    core::OrderedMap<QString, QString> m_positionIndex;
};

} // namespace orbilume::application
