/*
 * Starts and stops the identify signal of devices and keeps it going with one timer per device id.
 * The public calls meet in identifyLogicalDevices(), which takes the mutex, stops first and then
 * starts. m_timers decides whether a device counts as identifying, and m_identifying holds the
 * matching devices so that all can be stopped at once; the two must change together. Renewals come
 * from the timers and run start() without the mutex.
 */
#include "identify_devices_cubit.h"

#include "core/detach.h"
#include "domain/devices/logical_device_adapter.h"
#include "domain/devices/logical_device_repository.h"

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::DomainErrorException;
using Devices = core::OrderedSet<AnyLogicalDevice>;

namespace {

core::OrderedSet<QString> idsOf(const Devices &devices)
{
    core::OrderedSet<QString> ids;
    for (const auto &device : devices) {
        ids.insert(device.id());
    }
    return ids;
}

core::OrderedSet<QString>
firstLogicalIds(const core::OrderedSet<domain::AnyPhysicalDevice> &devices)
{
    core::OrderedSet<QString> ids;
    for (const auto &device : devices) {
        // A device without logical ids is skipped; one with the ids x and y is represented by x
        // alone.
        if (!device->logicalDeviceIds().isEmpty()) {
            ids.insert(device->logicalDeviceIds().first());
        }
    }
    return ids;
}

} // namespace

IdentifyDevicesCubit::IdentifyDevicesCubit(std::shared_ptr<domain::LogicalDeviceAdapter> adapter,
                                           std::shared_ptr<domain::LogicalDeviceRepository> devices,
                                           core::EventBus &bus, core::Clock &clock)
    : StateHolder(IdentifyDevicesState())
    , m_adapter(std::move(adapter))
    , m_devices(std::move(devices))
    , m_bus(bus)
    , m_clock(clock)
{}

void IdentifyDevicesCubit::emitState(IdentifyDevicesState::Kind kind,
                                     std::optional<domain::DomainError> error)
{
    IdentifyDevicesState state;
    state.kind = kind;
    state.error = error;
    emit(state);
}

QCoro::Task<> IdentifyDevicesCubit::identifyLogicalDevices(Devices startDevices,
                                                           Devices stopDevices)
{
    auto alive = lifetime().token();
    // The guard lives to the end of the coroutine, so a second call waits until the stops and
    // starts of this one are done.
    auto locking = m_mutex.lock();
    const auto guard = co_await locking;
    if (!alive) {
        co_return;
    }
    // A device in both sets keeps identifying without a break. With B and C running, start {A, B}
    // and stop {B, C} stop only C; start() then skips B, which still has its timer, and begins A.
    Devices toStop;
    for (const auto &device : stopDevices) {
        if (!startDevices.contains(device)) {
            toStop.insert(device);
        }
    }
    try {
        auto stopping = stop(toStop);
        co_await stopping;
        if (!alive) {
            co_return;
        }
        auto starting = start(startDevices);
        co_await starting;
        if (!alive) {
            co_return;
        }
        emitState(IdentifyDevicesState::Kind::updated, std::nullopt);
    } catch (const DomainErrorException &error) {
        if (alive) {
            emitState(IdentifyDevicesState::Kind::failure, error.error);
        }
    }
}

QCoro::Task<> IdentifyDevicesCubit::start(Devices devices)
{
    auto alive = lifetime().token();
    Devices started;
    for (const auto &device : devices) {
        const QString id = device.id();
        if (m_timers.contains(id)) {
            continue;
        }
        auto timer =
            std::make_shared<core::Timer>(m_clock.startTimer(renewalPeriod, [this, alive, id] {
                if (alive) {
                    renew(id);
                }
            }));
        // Recorded before the wait below, so another start() that runs in the meantime finds the
        // timer and does not send the device again.
        m_timers.set(id, timer);
        m_identifying.insert(device);
        started.insert(device);
    }
    if (started.isEmpty()) {
        co_return;
    }
    auto identifying = m_adapter->identify(started.toVector(), true, identifyDuration);
    co_await identifying;
    if (alive) {
        // Fired once the command has returned without an error; a renewal passes here too and so
        // repeats the event.
        m_bus.fire(IdentifyEvent(idsOf(started), IdentifyEventType::identifyStart));
    }
}

QCoro::Task<> IdentifyDevicesCubit::stop(Devices devices)
{
    auto alive = lifetime().token();
    Devices stopped;
    for (const auto &device : devices) {
        // A device without a timer is not identifying and causes no command. Cancelling before the
        // wait keeps a renewal from switching the device on again during the stop.
        if (const auto *timer = m_timers.find(device.id())) {
            (*timer)->cancel();
            m_timers.remove(device.id());
            m_identifying.remove(device);
            stopped.insert(device);
        }
    }
    if (stopped.isEmpty()) {
        co_return;
    }
    auto identifying = m_adapter->identify(stopped.toVector(), false, identifyDuration);
    co_await identifying;
    if (alive) {
        m_bus.fire(IdentifyEvent(idsOf(stopped), IdentifyEventType::identifyStop));
    }
}

void IdentifyDevicesCubit::renew(const QString &id)
{
    // start() skips ids that still have a timer, so the old entry has to go first.
    m_timers.remove(id);
    // By id: the device may have changed since it started identifying.
    for (const auto &identifying : m_identifying) {
        if (identifying.id() == id) {
            m_identifying.remove(identifying);
            // Leaving the loop right away matters, as the set has just been changed during its
            // iteration.
            break;
        }
    }
    // A device the repository no longer knows is not renewed and is now in neither collection.
    if (const auto device = m_devices->getById(id)) {
        core::detach(start({*device}), QStringLiteral("renewing identify"));
    }
}

QCoro::Task<> IdentifyDevicesCubit::identifyPhysicalDevices(
    core::OrderedSet<domain::AnyPhysicalDevice> startDevices,
    core::OrderedSet<domain::AnyPhysicalDevice> stopDevices)
{
    auto alive = lifetime().token();
    try {
        auto readingStart = m_devices->findByIds(firstLogicalIds(startDevices));
        const Devices toStart = co_await readingStart;
        if (!alive) {
            co_return;
        }
        auto readingStop = m_devices->findByIds(firstLogicalIds(stopDevices));
        const Devices toStop = co_await readingStop;
        if (!alive) {
            co_return;
        }
        auto identifying = identifyLogicalDevices(toStart, toStop);
        co_await identifying;
    } catch (const DomainErrorException &error) {
        if (alive) {
            emitState(IdentifyDevicesState::Kind::failure, error.error);
        }
    }
}

QCoro::Task<> IdentifyDevicesCubit::stopIdentifyAllActiveDevices()
{
    // m_identifying is copied into the parameter, so the removals made by stop() do not disturb
    // the set being worked through.
    auto identifying = identifyLogicalDevices({}, m_identifying);
    co_await identifying;
}

QCoro::Task<> IdentifyDevicesCubit::close()
{
    if (!isClosed()) {
        auto alive = lifetime().token();
        // Stopping comes before the base class closes, because it may still send a command, fire
        // an event and emit a state. A domain error in it becomes a failure state and does not
        // keep the holder from closing.
        auto stopping = stopIdentifyAllActiveDevices();
        co_await stopping;
        if (!alive) {
            co_return;
        }
    }
    auto closing = StateHolder::close();
    co_await closing;
}

} // namespace orbilume::application
