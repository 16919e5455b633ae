/*
 * Keeps a device count as observable state. A read is started by a caller or by a finished
 * physical-device update on the bus; both go through getDeviceCount(), which emits loading and
 * then either the counts or the error. The constructor only subscribes, so the state stays initial
 * until one of the two happens.
 */
#include "get_device_count_cubit.h"

#include "application/utils/update_state.h"
#include "core/detach.h"
#include "core/event_listeners.h"
#include "domain/devices/physical_device_repository.h"

namespace orbilume::application {

using domain::DomainErrorException;

GetDeviceCountCubit::GetDeviceCountCubit(std::shared_ptr<domain::PhysicalDeviceRepository> devices,
                                         const core::EventBus &bus)
    : StateHolder(GetDeviceCountState())
    , m_devices(std::move(devices))
{
    const auto alive = lifetime().token();
    core::listenToEvent<UpdateFinished<domain::AnyPhysicalDevice>>(
        listeners(), bus, [this, alive](const UpdateFinished<domain::AnyPhysicalDevice> &) {
            if (alive) {
                // Detached because the event callback cannot wait for the read; getDeviceCount()
                // turns domain errors into a failure state itself.
                core::detach(getDeviceCount(), QStringLiteral("counting the devices"));
            }
        });
}

QCoro::Task<> GetDeviceCountCubit::getDeviceCount()
{
    auto alive = lifetime().token();
    emit(deviceListState<GetDeviceCountState>(DeviceListKind::loading));
    try {
        auto counting = m_devices->count();
        const domain::PhysicalDeviceCount count = co_await counting;
        if (alive) {
            auto loaded = deviceListState<GetDeviceCountState>(DeviceListKind::loaded);
            loaded.count = count;
            emit(std::move(loaded));
        }
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(deviceListState<GetDeviceCountState>(DeviceListKind::failure, error.error));
        }
    }
}

} // namespace orbilume::application
