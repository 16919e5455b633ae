/*
 * Sends scan, light and in-use commands for DALI lines to the adapter and emits the outcome as an
 * update state. Light changes and in-use changes first emit a progress state, while scans emit
 * only their result. Finished states carry the affected lines where these are known and otherwise
 * declare all data affected. Domain errors become failure states, and other exceptions leave the
 * coroutine. After each await the lifetime token decides whether the holder may still emit.
 */
#include "device_interface_management_bloc.h"

#include "domain/device_interfaces/device_interface_adapter.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/groups/group.h"

namespace orbilume::application {

using domain::DeviceInterface;
using domain::DomainErrorException;
using Finished = UpdateFinished<DeviceInterface>;
using InProgress = UpdateInProgress<DeviceInterface>;
using Failure = UpdateFailure<DeviceInterface>;

DeviceInterfaceManagementBloc::DeviceInterfaceManagementBloc(
    std::shared_ptr<domain::DeviceInterfaceRepository> interfaces,
    std::shared_ptr<domain::DeviceInterfaceAdapter> adapter, core::EventBus &bus,
    core::Clock &clock)
    : UpdateStateHolder(bus)
    , m_interfaces(std::move(interfaces))
    , m_adapter(std::move(adapter))
    , m_bus(bus)
    // The debouncer dies with the holder, so no handler starts afterwards.
    , m_lightCommands(clock, [this](LightCommand command) { return broadcast(std::move(command)); })
{}

QCoro::Task<> DeviceInterfaceManagementBloc::startScan(DeviceInterface line,
                                                       domain::InterfaceScanType type)
{
    auto alive = lifetime().token();
    try {
        auto starting = m_adapter->startScan(line, type);
        co_await starting;
        if (!alive) {
            co_return;
        }
        // A full scan reports all data as affected, while other types report just this line, with
        // its scan information replaced.
        if (type == domain::InterfaceScanType::full) {
            emit(Finished::allDataAffected());
        } else {
            emit(Finished({line.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                         line.scanInformation().copyWith(true, 0))}));
        }
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(Failure(error.error));
        }
    }
}

QCoro::Task<> DeviceInterfaceManagementBloc::startAllScans(std::vector<DeviceInterface> lines,
                                                           domain::InterfaceScanType)
{
    auto alive = lifetime().token();
    // Each start is awaited before the next one. startScan turns a domain error into a failure
    // state itself, so one failing line does not keep the later ones from being started.
    for (const DeviceInterface &line : lines) {
        // Of three lines, one idle and connected, one connected but already scanning and one not
        // connected, only the first is started.
        if (line.connectionState() != domain::DeviceInterfaceConnectionState::connected
            || line.scanInformation().active) {
            continue;
        }
        auto scanning = startScan(line, domain::InterfaceScanType::partial);
        co_await scanning;
        // startScan also returns normally when the holder is gone, so this check is needed before
        // the loop calls it again.
        if (!alive) {
            co_return;
        }
    }
}

void DeviceInterfaceManagementBloc::updateLightParameter(DeviceInterface line,
                                                         domain::LightParameter parameter)
{
    // Nothing is sent or emitted here; the debouncer later passes the command to broadcast.
    m_lightCommands.add(LightCommand{std::move(line), std::move(parameter)});
}

QCoro::Task<> DeviceInterfaceManagementBloc::broadcast(LightCommand command)
{
    auto alive = lifetime().token();
    // The changed copy is made before sending, so the progress state already shows the new value,
    // while the adapter gets the original line and the parameter.
    const DeviceInterface updated = command.line.updateLightParameter(command.parameter);
    emit(InProgress({updated}));
    try {
        auto sending = m_adapter->broadcastLightParameter(command.line, command.parameter);
        co_await sending;
        if (alive) {
            emit(Finished({updated}));
        }
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(Failure(error.error));
            // The failure emitted above is typed for device interfaces, so listeners for group
            // updates are told separately over the bus.
            m_bus.fire(UpdateFailure<domain::Group>(error.error));
        }
    }
}

QCoro::Task<> DeviceInterfaceManagementBloc::markAsInUse(std::vector<DeviceInterface> lines,
                                                         bool inUse)
{
    auto alive = lifetime().token();
    // The progress state carries the lines as they were passed in, without the new flag.
    emit(InProgress(core::OrderedSet<DeviceInterface>(lines)));
    std::vector<DeviceInterface> copies;
    core::OrderedSet<QString> ids;
    for (const auto &line : lines) {
        copies.push_back(line.copyWith(std::nullopt, std::nullopt, inUse));
        ids.insert(line.id());
    }
    try {
        if (inUse) {
            auto marking = m_adapter->markAsInUse(copies);
            co_await marking;
            if (!alive) {
                co_return;
            }
            // The finished state takes the lines from the repository instead of the local copies,
            // so it shows what is stored after the marking.
            auto reading = m_interfaces->findByIds(ids);
            const std::vector<DeviceInterface> reread = co_await reading;
            if (alive) {
                emit(Finished(core::OrderedSet<DeviceInterface>(reread)));
            }
        } else {
            // Releasing does not read the lines again and reports all data as affected instead.
            auto releasing = m_adapter->markAsNotInUse(copies);
            co_await releasing;
            if (alive) {
                emit(Finished::allDataAffected());
            }
        }
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(Failure(error.error));
        }
    }
}

QCoro::Task<bool> DeviceInterfaceManagementBloc::markAsInUseByIpMacAndLane(domain::MAC mac,
                                                                           domain::IP ip,
                                                                           domain::DaliLane lane)
{
    auto alive = lifetime().token();
    // The set is empty because the caller gives only addresses and a lane, so there is no
    // interface object to name yet.
    emit(InProgress({}));
    try {
        auto adding = m_adapter->addDeviceInterfaceByIpMacAndLane(mac, ip, lane);
        co_await adding;
        if (alive) {
            emit(Finished::allDataAffected());
        }
        // The answer tells whether the adapter accepted the line, so it is true even if the holder
        // was destroyed meanwhile and nothing was emitted.
        co_return true;
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(Failure(error.error));
        }
    }
    // Reached only after a domain error, whether or not it could still be emitted.
    co_return false;
}

} // namespace orbilume::application
