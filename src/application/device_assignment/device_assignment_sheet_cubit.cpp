/*
 * Builds the content of the sheet for one floor-plan position and writes removals back to the
 * building. The constructor and each building update start onUpdate, which gathers the devices in
 * several asynchronous reads and then emits one complete new state. The delete operations do not
 * edit that state themselves; they hand a change function to the building repository and return
 * the building it wrote.
 */
#include "device_assignment_sheet_cubit.h"

#include "core/detach.h"
#include "core/stream_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::AnyPhysicalDevice;

core::OrderedSet<AnyPhysicalDevice> DeviceAssignmentSheetState::physicalDevices() const
{
    // The set drops repeats: if the map holds a->P, b->P and c->Q, the result is P, Q.
    core::OrderedSet<AnyPhysicalDevice> devices;
    for (const auto &[id, device] : physicalDeviceMap) {
        devices.insert(device);
    }
    return devices;
}

std::optional<AnyLogicalDevice>
DeviceAssignmentSheetState::firstLogicalDeviceOfPhysical(const AnyPhysicalDevice &device) const
{
    // The order of `devices` decides, not the order of the physical device's own ids.
    for (const AnyLogicalDevice &logical : devices) {
        if (device->logicalDeviceIds().contains(logical.id())) {
            return logical;
        }
    }
    return std::nullopt;
}

DeviceAssignmentSheetCubit::DeviceAssignmentSheetCubit(
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
    std::shared_ptr<domain::VirtualLightRepository> virtualLights,
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices, QString devicePositionId)
    : core::StateHolder<DeviceAssignmentSheetState>(
        DeviceAssignmentSheetState{.devicePositionId = std::move(devicePositionId)})
    , m_buildings(std::move(buildings))
    , m_physicalDevices(std::move(physicalDevices))
    , m_virtualLights(std::move(virtualLights))
    , m_logicalDevices(std::move(logicalDevices))
{
    // The callback captures `this`, which is why the destructor disposes the listeners. The
    // update's content is ignored, since onUpdate reads the position afresh.
    core::listenToStream<core::IdMapUpdate<domain::Building>>(
        listeners(), m_buildings->stream(), [this](const core::IdMapUpdate<domain::Building> &) {
            core::detach(onUpdate(), QStringLiteral("device position sheet: building update"));
        });
    core::detach(onUpdate(), QStringLiteral("device position sheet: first read"));
}

DeviceAssignmentSheetCubit::~DeviceAssignmentSheetCubit()
{
    listeners().dispose();
}

domain::DevicePosition DeviceAssignmentSheetCubit::getDevicePosition() const
{
    const auto position = m_buildings->getDevicePositionById(state().devicePositionId);
    if (!position) {
        throw domain::DomainErrorException(domain::DomainError::unknown);
    }
    return *position;
}

// Runs detached, so the object may be destroyed during either read; the token is tested after each
// one, before members are used again. A vanished position returns before anything is emitted.
QCoro::Task<> DeviceAssignmentSheetCubit::onUpdate()
{
    auto alive = lifetime().token();
    const auto position = m_buildings->getDevicePositionById(state().devicePositionId);
    if (!position) {
        co_return;
    }
    auto readingPhysical = m_physicalDevices->findAll();
    core::OrderedSet<AnyPhysicalDevice> all = co_await readingPhysical;
    if (!alive) {
        co_return;
    }
    auto readingVirtual = m_virtualLights->findAll();
    const std::vector<domain::VirtualLight> virtualLights = co_await readingVirtual;
    if (!alive) {
        co_return;
    }
    // Virtual lights join the same set as the physical devices, so the matching below treats both
    // alike.
    for (const domain::VirtualLight &light : virtualLights) {
        all.insert(light);
    }
    // Starting from an empty state rather than a copy drops devices that have left the position;
    // just the position id is carried over.
    DeviceAssignmentSheetState next{.devicePositionId = state().devicePositionId};
    next.devices = m_logicalDevices->getByIds(position->deviceIds());
    for (const AnyLogicalDevice &logical : next.devices) {
        // The first provider found wins and ends the search. A logical device without a provider
        // stays in `devices` but gets no entry in the map.
        for (const AnyPhysicalDevice &device : all) {
            if (device->logicalDeviceIds().contains(logical.id())) {
                next.physicalDeviceMap.set(logical.id(), device);
                break;
            }
        }
    }
    emit(std::move(next));
}

QCoro::Task<domain::Building>
DeviceAssignmentSheetCubit::deleteDeviceFromDevicePosition(AnyPhysicalDevice device)
{
    const QString id = state().devicePositionId;
    const core::OrderedSet<QString> ids = device->logicalDeviceIds();
    auto buildings = m_buildings;
    // The function owns copies of the id and the set, and `buildings` holds the repository, so the
    // write does not depend on this object once it has started.
    auto writing = buildings->handleUpdate(id, [id, ids](const domain::Building &building) {
        return building.removeDevicesFromPosition(id, ids);
    });
    domain::Building written = co_await writing;
    co_return written;
}

QCoro::Task<domain::Building> DeviceAssignmentSheetCubit::deleteDevicePosition()
{
    const QString id = state().devicePositionId;
    auto buildings = m_buildings;
    auto writing = buildings->handleUpdate(
        id, [id](const domain::Building &building) { return building.removeDevicePosition(id); });
    domain::Building written = co_await writing;
    co_return written;
}

} // namespace orbilume::application
