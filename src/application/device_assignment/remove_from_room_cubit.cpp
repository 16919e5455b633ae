/*
 * Loads the devices of one room, sorts them by kind and takes the selected ones out of the
 * building. Loading starts at construction and again on each building update that still finds the
 * room, and its result is emitted as one state after the last read. A removal only moves the
 * selection to the removed devices; the lists per kind change through the load that a building
 * update starts.
 */
#include "remove_from_room_cubit.h"

#include "core/detach.h"
#include "core/stream_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::AnyPhysicalDevice;
using Devices = RemoveFromRoomState::Devices;

RemoveFromRoomCubit::RemoveFromRoomCubit(
    std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
    std::shared_ptr<domain::VirtualLightRepository> virtualLights,
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
    std::shared_ptr<domain::BuildingRepository> buildings, domain::Room room)
    : core::StateHolder<RemoveFromRoomState>(RemoveFromRoomState{.room = room})
    , m_physicalDevices(std::move(physicalDevices))
    , m_virtualLights(std::move(virtualLights))
    , m_logicalDevices(std::move(logicalDevices))
    , m_buildings(std::move(buildings))
{
    // The base class was given a copy of the room, so the parameter can be moved into the first
    // load.
    core::detach(loadDevices(std::move(room)), QStringLiteral("room devices: first read"));
    core::listenToStream<core::IdMapUpdate<domain::Building>>(
        listeners(), m_buildings->stream(), [this](const core::IdMapUpdate<domain::Building> &) {
            // Only the id is taken from the state; the room itself is fetched anew, because the
            // one in the state still has the device ids of the last load.
            if (const auto current = m_buildings->getRoomById(state().room.id())) {
                core::detach(loadDevices(*current),
                             QStringLiteral("room devices: building update"));
            }
        });
}

RemoveFromRoomCubit::~RemoveFromRoomCubit()
{
    // The building listener captures this and reads members, so it is dropped before they are
    // destroyed.
    listeners().dispose();
}

QCoro::Task<> RemoveFromRoomCubit::loadDevices(domain::Room room)
{
    // The cubit can be destroyed while a read is pending, so the token is checked after every
    // await before a member is used again.
    auto alive = lifetime().token();
    const core::OrderedSet<QString> ids = room.deviceIds();
    auto readingPhysical = m_physicalDevices->findByIds(ids);
    Devices devices = co_await readingPhysical;
    if (!alive) {
        co_return;
    }
    auto readingVirtual = m_virtualLights->findByIds(ids);
    const std::vector<domain::VirtualLight> virtualLights = co_await readingVirtual;
    if (!alive) {
        co_return;
    }
    // Virtual lights come from their own repository and join the set before the split, so that
    // both sources are sorted by kind together.
    for (const domain::VirtualLight &light : virtualLights) {
        devices.insert(light);
    }
    const auto mapped = domain::PhysicalDeviceRepository::getMappedDevices(devices);
    // A kind without an entry in the map gives an empty set, so the list in the state is emptied
    // as well.
    const auto kind = [&mapped](domain::DeviceType type) {
        const Devices *found = mapped.find(type);
        return found ? *found : Devices();
    };
    const Devices lights = kind(domain::DeviceType::light);
    const Devices switches = kind(domain::DeviceType::basicSwitch);
    core::OrderedSet<QString> lightIds;
    for (const AnyPhysicalDevice &light : lights) {
        lightIds.insertAll(light->logicalDeviceIds());
    }
    auto readingLights = m_logicalDevices->findByIds(lightIds);
    const core::OrderedSet<AnyLogicalDevice> logicalLights = co_await readingLights;
    if (!alive) {
        co_return;
    }
    core::OrderedSet<QString> switchIds;
    for (const AnyPhysicalDevice &device : switches) {
        switchIds.insertAll(device->logicalDeviceIds());
    }
    auto readingSwitches = m_logicalDevices->findByIds(switchIds);
    const core::OrderedSet<AnyLogicalDevice> inputs = co_await readingSwitches;
    if (!alive) {
        co_return;
    }
    // The state is copied after the last await, so a selection made while the reads were running
    // is kept.
    RemoveFromRoomState next = state();
    next.room = std::move(room);
    next.lights = lights;
    next.sensors = kind(domain::DeviceType::basicSensor);
    next.switches = switches;
    next.logicalLights = logicalLights;
    // The copied state still holds the buttons of the previous load; inputs that are not a
    // BasicSwitch are left out.
    next.logicalSwitches = {};
    for (const AnyLogicalDevice &input : inputs) {
        if (const auto *button = input.as<domain::BasicSwitch>()) {
            next.logicalSwitches.insert(*button);
        }
    }
    emit(std::move(next));
}

void RemoveFromRoomCubit::selectPhysicalDevice(const AnyPhysicalDevice &device)
{
    RemoveFromRoomState next = state();
    if (!next.selectedDevices.remove(device)) {
        next.selectedDevices.insert(device);
    }
    emit(std::move(next));
}

QCoro::Task<> RemoveFromRoomCubit::removeDevices()
{
    auto alive = lifetime().token();
    core::OrderedSet<QString> ids;
    for (const AnyPhysicalDevice &device : state().selectedDevices) {
        ids.insertAll(device->logicalDeviceIds());
    }
    const QString roomId = state().room.id();
    // The local pointer keeps the repository alive until the write ends, even if the cubit is
    // destroyed first, and the callback captures values instead of this.
    auto buildings = m_buildings;
    auto writing = buildings->handleUpdate(roomId, [roomId, ids](const domain::Building &building) {
        return building.removeDevices(roomId, ids);
    });
    co_await writing;
    alive.ensure();
    RemoveFromRoomState next = state();
    // The selection has to be copied before the next line empties it.
    next.removedDevices = next.selectedDevices;
    next.selectedDevices = {};
    emit(std::move(next));
}

} // namespace orbilume::application
