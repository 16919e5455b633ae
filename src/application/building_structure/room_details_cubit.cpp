/*
 * Keeps the details of one room current: its logical devices and the number of physical devices of
 * each type. A room id given to updateRoomById(), or a change reported by the building or logical
 * device repository, leads to startLoading(), which detaches load(). That coroutine gathers
 * everything in locals and publishes one new state at its end. The room held in the state decides
 * which updates matter, so they start no reading before a first room has been loaded.
 */
#include "room_details_cubit.h"

#include "core/detach.h"
#include "core/state_listeners.h"
#include "core/stream_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"

namespace orbilume::application {

RoomDetailsCubit::RoomDetailsCubit(
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
    std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
    std::shared_ptr<domain::VirtualLightRepository> virtualLights)
    : core::StateHolder<RoomDetailsState>(RoomDetailsState())
    , m_buildings(std::move(buildings))
    , m_logicalDevices(std::move(logicalDevices))
    , m_physicalDevices(std::move(physicalDevices))
    , m_virtualLights(std::move(virtualLights))
{
    // A room changed in its building (positions, devices, name) is read
    // again; a deleted room leaves the details as they were.
    core::listenToStream<core::IdMapUpdate<domain::Building>>(
        listeners(), m_buildings->stream(),
        [this](const core::IdMapUpdate<domain::Building> &update) {
            const QString roomId = state().room.id();
            // An empty id means that no room has been loaded yet, so there is nothing to compare
            // with the update.
            if (roomId.isEmpty()) {
                return;
            }
            for (const domain::Building &building : update.updated()) {
                const std::optional<domain::Room> room = building.getRoom(roomId);
                // A change elsewhere in the same building leaves this room equal to the stored
                // one, and then no reading is started.
                if (room && !(*room == state().room)) {
                    startLoading(*room);
                }
            }
        });
    core::listenToState<core::OrderedSet<domain::AnyLogicalDevice>>(
        listeners(), *m_logicalDevices,
        [this](const core::OrderedSet<domain::AnyLogicalDevice> &) {
            // The room itself may be the same, but its devices and counts can differ now, so it is
            // read again in full.
            if (!state().room.id().isEmpty()) {
                startLoading(state().room);
            }
        },
        false);
}

RoomDetailsCubit::~RoomDetailsCubit()
{
    // The subscriptions call back into this object: end them first.
    listeners().dispose();
}

void RoomDetailsCubit::updateRoomById(const QString &roomId)
{
    if (roomId == state().room.id()) {
        return;
    }
    if (const std::optional<domain::Room> room = m_buildings->getRoomById(roomId)) {
        // The state keeps the earlier room until load() emits the new one.
        startLoading(*room);
    }
}

QString RoomDetailsCubit::floorName() const
{
    const std::optional<domain::Floor> floor = m_buildings->getFloorById(state().room.id());
    return floor ? floor->name().text() : QString();
}

void RoomDetailsCubit::startLoading(const domain::Room &room)
{
    // load() takes its own copy of the room: the reference may point into the current state, which
    // can be replaced while the coroutine waits.
    core::detach(load(room), QStringLiteral("room details"));
}

QCoro::Task<> RoomDetailsCubit::load(domain::Room room)
{
    auto alive = lifetime().token();
    const core::OrderedSet<QString> ids = room.deviceIds();
    const core::OrderedSet<domain::AnyLogicalDevice> devices = m_logicalDevices->getDevices(ids);
    auto mapping = m_physicalDevices->getMappedDevicesOfSelectedDevices(ids);
    domain::PhysicalDeviceRepository::MappedDevices mapped = co_await mapping;
    // This object may have been destroyed during the wait, so the token is checked before
    // m_virtualLights is touched.
    if (!alive) {
        co_return;
    }
    auto findingVirtual = m_virtualLights->findByIds(ids);
    const std::vector<domain::VirtualLight> virtualLights = co_await findingVirtual;
    if (!alive) {
        co_return;
    }
    core::OrderedSet<domain::AnyPhysicalDevice> lights;
    if (const auto *found = mapped.find(domain::DeviceType::light)) {
        lights = *found;
    }
    for (const domain::VirtualLight &light : virtualLights) {
        lights.insert(domain::AnyPhysicalDevice(light));
    }
    // The light entry is set even when no light was found, so its count is then 0; other types
    // appear only when the mapping has them. Two physical lights and one virtual light give a
    // count of 3.
    mapped.set(domain::DeviceType::light, std::move(lights));
    RoomDetailsState next;
    next.room = std::move(room);
    next.devices = devices;
    for (const auto &[type, ofType] : mapped) {
        next.separatedDevicesCountMap.set(type, int(ofType.size()));
    }
    emit(std::move(next));
}

} // namespace orbilume::application
