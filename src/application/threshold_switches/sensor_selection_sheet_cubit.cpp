/*
 * Keeps a list of devices that hold light sensors and at most one chosen sensor, and mirrors the
 * choice as a highlighted position in the structure notifier. The list holds physical devices
 * while the choice is a logical sensor, so most steps go through lightSensorsOf, which resolves a
 * device's ids in the logical-device repository. Setting and toggling end in choose, which updates
 * state and highlight together. An index from device id to position id, rebuilt on building
 * updates, lets choose find the position without walking the buildings.
 */
#include "sensor_selection_sheet_cubit.h"

#include "application/building_structure/structure_notifier.h"
#include "core/id_map_update.h"
#include "core/stream_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"

#include <algorithm>

namespace orbilume::application {

std::optional<domain::AnyPhysicalDevice> SensorSelectionSheetState::selectedPhysicalSensor() const
{
    if (!selectedSensor) {
        return std::nullopt;
    }
    // The choice is matched by logical id, and the first device in list order wins. setSensors
    // keeps the choice even when its device is no longer offered, so a chosen sensor can still
    // give no device here.
    for (const domain::AnyPhysicalDevice &device : sensors) {
        if (device->logicalDeviceIds().contains(selectedSensor->id())) {
            return device;
        }
    }
    return std::nullopt;
}

SensorSelectionSheetCubit::SensorSelectionSheetCubit(
    std::shared_ptr<StructureNotifier> structure,
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices)
    : core::StateHolder<SensorSelectionSheetState>({})
    , m_structure(std::move(structure))
    , m_buildings(std::move(buildings))
    , m_logicalDevices(std::move(logicalDevices))
{
    // Built once up front, so that a choice made before the first building update already finds
    // its position.
    rebuildPositionIndex();
    core::listenToStream<core::IdMapUpdate<domain::Building>>(
        listeners(), m_buildings->stream(),
        [this](const core::IdMapUpdate<domain::Building> &) { rebuildPositionIndex(); });
}

void SensorSelectionSheetCubit::rebuildPositionIndex()
{
    // Emptied first, so that devices taken off their position do not linger in the index.
    m_positionIndex = {};
    for (const domain::DevicePosition &position : m_buildings->getDevicePositionsOf()) {
        for (const QString &deviceId : position.deviceIds()) {
            m_positionIndex.set(deviceId, position.id());
        }
    }
}

std::vector<domain::LightSensor>
SensorSelectionSheetCubit::lightSensorsOf(const domain::PhysicalDevice &device) const
{
    std::vector<domain::LightSensor> sensors;
    for (const QString &id : device.logicalDeviceIds()) {
        const std::optional<domain::AnyLogicalDevice> logical = m_logicalDevices->getById(id);
        // Ids the repository does not hold and devices of other kinds are both skipped. The sensor
        // is copied into the result because the pointer is good only for this pass of the loop.
        if (const auto *light = logical ? logical->as<domain::LightSensor>() : nullptr) {
            sensors.push_back(*light);
        }
    }
    // The order decides which sensor counts as the first: toggling by device takes the front, and
    // a lookup by type takes the first match.
    std::sort(sensors.begin(), sensors.end(), domain::EntityLess());
    return sensors;
}

const domain::PhysicalDevice *SensorSelectionSheetCubit::sensorAt(int index) const
{
    const auto &sensors = state().sensors;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. Callers take the null as "no such row". The pointer leads into the current state's
    // list, so use it before the next emit, not after.
    if (index < 0 || std::size_t(index) >= sensors.size()) {
        return nullptr;
    }
    return &*sensors.at(std::size_t(index));
}

void SensorSelectionSheetCubit::choose(std::optional<domain::LightSensor> sensor)
{
    SensorSelectionSheetState next = state();
    next.selectedSensor = sensor;
    emit(std::move(next));
    core::OrderedSet<QString> highlighted;
    // Without a choice, or for a sensor on no position, the set stays empty and is still passed
    // on, which clears the former highlight.
    if (sensor) {
        if (const QString *position = m_positionIndex.find(sensor->id())) {
            highlighted.insert(*position);
        }
    }
    m_structure->setSelectedIds(std::move(highlighted));
}

void SensorSelectionSheetCubit::setSensors(std::vector<domain::AnyPhysicalDevice> sensors)
{
    // A motion detector alone has no light sensor to choose: offered, a tap
    // on it did nothing.
    std::erase_if(sensors, [this](const domain::AnyPhysicalDevice &device) {
        // Judged by what the repository holds during this call: a device whose logical devices
        // turn up later stays out until the list is set again.
        return lightSensorsOf(*device).empty();
    });
    // Stable, so devices that compare equal keep the order the caller gave them.
    std::stable_sort(sensors.begin(), sensors.end(),
                     [](const domain::AnyPhysicalDevice &a, const domain::AnyPhysicalDevice &b) {
                         return a->compareTo(*b) < 0;
                     });
    SensorSelectionSheetState next = state();
    next.sensors = std::move(sensors);
    emit(std::move(next));
}

void SensorSelectionSheetCubit::setSelectedSensor(const domain::PhysicalDevice &device,
                                                  domain::LightSensorType type)
{
    std::optional<domain::LightSensor> chosen;
    for (const domain::LightSensor &sensor : lightSensorsOf(device)) {
        if (sensor.lightSensorType() == type) {
            chosen = sensor;
            break;
        }
    }
    // Also called without a match: the former choice and its highlight are then cleared, not kept.
    choose(std::move(chosen));
}

void SensorSelectionSheetCubit::toggleSelection(const domain::LightSensor &sensor)
{
    if (state().selectedSensor && *state().selectedSensor == sensor) {
        choose(std::nullopt);
    } else {
        choose(sensor);
    }
}

void SensorSelectionSheetCubit::toggleSelectionByIndex(int index)
{
    if (const domain::PhysicalDevice *device = sensorAt(index)) {
        toggleSelectionByPhysicalDevice(*device);
    }
}

void SensorSelectionSheetCubit::toggleSelectionByPhysicalDevice(
    const domain::PhysicalDevice &device)
{
    const std::vector<domain::LightSensor> sensors = lightSensorsOf(device);
    // A device without a light sensor leaves the current choice as it is.
    if (!sensors.empty()) {
        toggleSelection(sensors.front());
    }
}

void SensorSelectionSheetCubit::updateTypeOfIndex(int index, domain::LightSensorType type)
{
    const domain::PhysicalDevice *device = sensorAt(index);
    if (device == nullptr) {
        return;
    }
    // Unlike setSelectedSensor, a device with no sensor of this type keeps the former choice. The
    // first match ends the search, whether or not it had to be emitted.
    for (const domain::LightSensor &sensor : lightSensorsOf(*device)) {
        if (sensor.lightSensorType() != type) {
            continue;
        }
        if (!state().selectedSensor || !(*state().selectedSensor == sensor)) {
            SensorSelectionSheetState next = state();
            next.selectedSensor = sensor;
            emit(std::move(next));
        }
        return;
    }
}

bool SensorSelectionSheetCubit::isSelectedByIndex(int index) const
{
    const domain::PhysicalDevice *device = sensorAt(index);
    // Any light sensor of the device counts, not just its first, so the row stays selected when
    // the type changes.
    return device && state().selectedSensor
           && device->logicalDeviceIds().contains(state().selectedSensor->id());
}

domain::LightSensorType SensorSelectionSheetCubit::lightSensorTypeOfIndex(int index) const
{
    // The selection test also guarantees that a sensor is chosen, which makes the dereference
    // valid.
    return isSelectedByIndex(index) ? state().selectedSensor->lightSensorType()
                                    : domain::LightSensorType::normal;
}

void SensorSelectionSheetCubit::expansionStateChanged(bool expanded)
{
    SensorSelectionSheetState next = state();
    next.isExpanded = expanded;
    emit(std::move(next));
}

} // namespace orbilume::application
