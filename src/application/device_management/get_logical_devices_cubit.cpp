/*
 * Keeps the list of logical devices in step with the updates reported on the bus. An update in
 * progress shows loading, and its end starts a full read that emits the list or an error. A
 * separate lookup asks the repository for the logical devices of one physical device and leaves
 * the state alone.
 */
#include "get_logical_devices_cubit.h"

#include "application/utils/update_state.h"
#include "core/detach.h"
#include "core/event_listeners.h"
#include "domain/devices/logical_device_repository.h"

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::DomainErrorException;

GetLogicalDevicesCubit::GetLogicalDevicesCubit(
    std::shared_ptr<domain::LogicalDeviceRepository> devices, const core::EventBus &bus)
    : StateHolder(GetLogicalDevicesState())
    , m_devices(std::move(devices))
{
    const auto alive = lifetime().token();
    core::listenToEvent<UpdateState<AnyLogicalDevice>>(
        listeners(), bus, [this, alive](const UpdateState<AnyLogicalDevice> &event) {
            if (!alive) {
                return;
            }
            // The subscription is to the base type, so the cases are told apart here; an update
            // state of another type changes nothing.
            if (dynamic_cast<const UpdateInProgress<AnyLogicalDevice> *>(&event)) {
                emit(deviceListState<GetLogicalDevicesState>(DeviceListKind::loading));
            } else if (dynamic_cast<const UpdateFinished<AnyLogicalDevice> *>(&event)
                       || dynamic_cast<const UpdateFailure<AnyLogicalDevice> *>(&event)) {
                // A failed update reads again too, because the loading state emitted at its start
                // holds no devices and has to be replaced.
                core::detach(getDevices(), QStringLiteral("reading the logical devices"));
            }
        });
}

QCoro::Task<> GetLogicalDevicesCubit::getDevices()
{
    auto alive = lifetime().token();
    emit(deviceListState<GetLogicalDevicesState>(DeviceListKind::loading));
    try {
        auto reading = m_devices->findAll();
        auto devices = co_await reading;
        if (alive) {
            auto loaded = deviceListState<GetLogicalDevicesState>(DeviceListKind::loaded);
            loaded.devices = devices;
            emit(std::move(loaded));
        }
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(deviceListState<GetLogicalDevicesState>(DeviceListKind::failure, error.error));
        }
    }
}

core::OrderedSet<AnyLogicalDevice> GetLogicalDevicesCubit::getLogicalDevicesOfPhysicalDevice(
    const domain::PhysicalDevice &device) const
{
    core::OrderedSet<AnyLogicalDevice> result;
    for (const QString &id : device.logicalDeviceIds()) {
        // Ids the repository does not know are left out: for a, b and c with b unknown, the result
        // is a and c.
        if (const auto found = m_devices->getById(id)) {
            result.insert(*found);
        }
    }
    return result;
}

} // namespace orbilume::application
