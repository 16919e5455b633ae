/*
 * Builds the device list from two repositories, one for physical devices and one for virtual
 * lights, and emits it as a single state split by kind. Bus updates and reloadDevices() both lead
 * to getDevices(), the one place that emits a loaded list. The search by logical device uses the
 * same state, so its result takes the place of the list until the next load, while the search by
 * id returns its result to the caller and emits nothing.
 */
#include "get_physical_devices_cubit.h"

#include "application/utils/update_state.h"
#include "core/detach.h"
#include "core/event_listeners.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"

namespace orbilume::application {

using domain::AnyPhysicalDevice;
using domain::DomainErrorException;
using Kind = GetPhysicalDevicesState::Kind;

namespace {

GetPhysicalDevicesState failure(domain::DomainError error)
{
    auto state = GetPhysicalDevicesState::of(Kind::failure);
    state.error = error;
    return state;
}

} // namespace

GetPhysicalDevicesCubit::GetPhysicalDevicesCubit(
    std::shared_ptr<domain::PhysicalDeviceRepository> devices,
    std::shared_ptr<domain::VirtualLightRepository> virtualLights, const core::EventBus &bus)
    : StateHolder(GetPhysicalDevicesState())
    , m_devices(std::move(devices))
    , m_virtualLights(std::move(virtualLights))
{
    const auto alive = lifetime().token();
    core::listenToEvent<UpdateState<AnyPhysicalDevice>>(
        listeners(), bus, [this, alive](const UpdateState<AnyPhysicalDevice> &event) {
            if (!alive) {
                return;
            }
            if (dynamic_cast<const UpdateInProgress<AnyPhysicalDevice> *>(&event)) {
                // This state holds no devices; the read at the end of the update fills the list
                // again.
                emit(GetPhysicalDevicesState::of(Kind::loading));
            } else if (dynamic_cast<const UpdateFinished<AnyPhysicalDevice> *>(&event)
                       || dynamic_cast<const UpdateFailure<AnyPhysicalDevice> *>(&event)) {
                // A failed update needs a read as well: a deletion that fails at the third device
                // has already removed two.
                core::detach(getDevices(), QStringLiteral("reading the physical devices"));
            }
        });
}

QCoro::Task<> GetPhysicalDevicesCubit::getDevices()
{
    auto alive = lifetime().token();
    // Any other state stays on show during the read, an earlier failure included.
    if (state().kind == Kind::initial) {
        emit(GetPhysicalDevicesState::of(Kind::loading));
    }
    try {
        auto readingVirtual = m_virtualLights->findAll();
        const std::vector<domain::VirtualLight> virtualLights = co_await readingVirtual;
        if (!alive) {
            co_return;
        }
        auto reading = m_devices->findAll();
        const PhysicalDevices devices = co_await reading;
        if (!alive) {
            co_return;
        }
        // Both reads are complete at this point, so an error in either one never leads to a
        // half-filled list.
        auto loaded = GetPhysicalDevicesState::of(Kind::loaded);
        for (const auto &device : devices) {
            switch (device->type()) {
            case domain::DeviceType::light: loaded.lights.insert(device); break;
            case domain::DeviceType::basicSensor: loaded.sensors.insert(device); break;
            case domain::DeviceType::basicSwitch: loaded.switches.insert(device); break;
            }
        }
        for (const auto &light : virtualLights) {
            loaded.lights.insert(light);
        }
        emit(std::move(loaded));
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(failure(error.error));
        }
    }
}

QCoro::Task<> GetPhysicalDevicesCubit::reloadDevices()
{
    auto alive = lifetime().token();
    try {
        auto reloadingVirtual = m_virtualLights->reload();
        co_await reloadingVirtual;
        alive.ensure();
        auto reloading = m_devices->reload();
        co_await reloading;
        alive.ensure();
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(failure(error.error));
        }
        // Going on to getDevices() would let a loaded list replace the failure state just emitted.
        co_return;
    }
    auto getting = getDevices();
    co_await getting;
}

QCoro::Task<>
GetPhysicalDevicesCubit::getPhysicalDeviceFromLogicalDevice(domain::AnyLogicalDevice basicSwitch)
{
    auto alive = lifetime().token();
    emit(GetPhysicalDevicesState::of(Kind::loading));
    try {
        auto finding = m_devices->findByLogicalDeviceIds({basicSwitch.id()});
        const PhysicalDevices found = co_await finding;
        if (!alive) {
            co_return;
        }
        if (found.isEmpty()) {
            // No device provides the switch: show the list again instead of
            // staying in the loading state.
            auto getting = getDevices();
            co_await getting;
            co_return;
        }
        // The new state carries the pair alone: its light, sensor and switch sets are empty and
        // isLoaded() is false. If several devices match, the first is taken.
        auto withSwitch = GetPhysicalDevicesState::of(Kind::loadedPhysicalDeviceWithLogicalDevice);
        withSwitch.physicalDevice = found.first();
        withSwitch.logicalDevice = basicSwitch;
        emit(std::move(withSwitch));
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(failure(error.error));
        }
    }
}

QCoro::Task<std::optional<AnyPhysicalDevice>>
GetPhysicalDevicesCubit::getPhysicalDeviceByLogicalDeviceId(QString id)
{
    // No lifetime test is needed after the wait, because only the local result is used from there
    // on. A domain error is not caught here and reaches the awaiting caller.
    auto finding = m_devices->findByLogicalDeviceIds({id});
    const PhysicalDevices found = co_await finding;
    if (found.isEmpty()) {
        co_return std::nullopt;
    }
    co_return found.first();
}

} // namespace orbilume::application
