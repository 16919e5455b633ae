/*
 * Deletes devices and then brings the data that refers to them up to date, all in one coroutine.
 * The logical ids gathered during the deletions link the two halves: after a fixed pause they
 * select the groups to reload and the buildings to read again. After each wait the lifetime token
 * is tested before members are touched, since the holder may be gone by then.
 */
#include "delete_devices_cubit.h"

#include "core/clock.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group_repository.h"

namespace orbilume::application {

using domain::AnyPhysicalDevice;
using domain::DomainErrorException;

DeleteDevicesCubit::DeleteDevicesCubit(std::shared_ptr<domain::PhysicalDeviceRepository> devices,
                                       std::shared_ptr<domain::GroupRepository> groups,
                                       std::shared_ptr<domain::BuildingRepository> buildings,
                                       core::EventBus &bus, core::Clock &clock)
    : UpdateStateHolder(bus)
    , m_devices(std::move(devices))
    , m_groups(std::move(groups))
    , m_buildings(std::move(buildings))
    , m_bus(bus)
    , m_clock(clock)
{}

QCoro::Task<> DeleteDevicesCubit::deleteDevices(core::OrderedSet<AnyPhysicalDevice> devices)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    // Emitted before the first wait, so a second call already meets the busy check above.
    emit(UpdateInProgress<AnyPhysicalDevice>(devices));
    try {
        core::OrderedSet<QString> logicalIds;
        for (const AnyPhysicalDevice &device : devices) {
            logicalIds.insertAll(device->logicalDeviceIds());
            // Each deletion is awaited before the next starts. If one throws, the loop ends: later
            // devices are not tried, and the pause and the reloads are skipped.
            auto deleting = m_devices->delete_(device);
            co_await deleting;
            if (!alive) {
                co_return;
            }
        }
        auto settling = m_clock.delay(settleDelay);
        co_await settling;
        if (!alive) {
            co_return;
        }
        const core::OrderedSet<domain::Group> groups = m_groups->getByDeviceIds(logicalIds);
        core::OrderedSet<QString> groupIds;
        for (const auto &group : groups) {
            groupIds.insert(group.id());
        }
        if (!groupIds.isEmpty()) {
            auto reloadingGroups = m_groups->reloadGroups(groupIds);
            co_await reloadingGroups;
            if (!alive) {
                co_return;
            }
        }
        // Fired even when no group held the devices, then with an empty set.
        m_bus.fire(UpdateFinished<domain::Group>(groups));
        core::OrderedSet<QString> buildingIds;
        // An id that leads to no room or building is skipped; two devices of one building add its
        // id once, so it is read once.
        for (const QString &id : logicalIds) {
            if (const auto roomId = m_buildings->getRoomIdOfDeviceId(id)) {
                if (const auto building = m_buildings->get(*roomId)) {
                    buildingIds.insert(building->id());
                }
            }
        }
        if (!buildingIds.isEmpty()) {
            auto reading = m_buildings->readMany(buildingIds);
            co_await reading;
            if (!alive) {
                co_return;
            }
        }
        emit(DeletePhysicalDevicesFinished());
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(UpdateFailure<AnyPhysicalDevice>(error.error));
        }
    }
}

} // namespace orbilume::application
