/*
 * Publishes the DALI lines in two sorted sets, used and available, each line with its device
 * counts. A full load reads everything and replaces both sets, while a re-read by id merges a few
 * lines into the current state. Either one then follows the scans it finds active, and the end of
 * a scan leads to another re-read. Line events from the bus are handled one at a time behind
 * `m_mutex`; building changes start a full load directly. Coroutines check a lifetime token after
 * suspending, before they touch members.
 */
#include "get_device_interface_cubit.h"

#include "core/detach.h"
#include "core/event_bus.h"
#include "core/event_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/device_interfaces/device_interface_adapter.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/groups/group.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orbilume::application {

using domain::DeviceInterface;
using domain::DomainErrorException;

namespace {

// Dereferences the details unchecked; `lessThan` calls it only when both lines have them. With the
// address in front, the lanes of one coupler stay next to each other.
QString sortKey(const DeviceInterface &line)
{
    return line.details()->mac.address() + QString::number(domain::port(line.details()->lane));
}

bool lessThan(const DeviceInterfaceState &a, const DeviceInterfaceState &b)
{
    const DeviceInterface &left = a.deviceInterface;
    const DeviceInterface &right = b.deviceInterface;
    if (left.details() && right.details()) {
        return sortKey(left) < sortKey(right);
    }
    return left.name().compareTo(right.name()) < 0;
}

// Leaves out lines that are not in use, because scan snapshots are merged into the used set alone,
// in `updateInUse`.
std::vector<DeviceInterface> scanning(const std::vector<DeviceInterface> &lines)
{
    std::vector<DeviceInterface> result;
    for (const auto &line : lines) {
        if (line.isInUse() && line.scanInformation().active) {
            result.push_back(line);
        }
    }
    return result;
}

// Duplicates collapse into one id, which `checkScanProgresses` relies on to follow each line once.
core::OrderedSet<QString> idsOf(const std::vector<DeviceInterface> &lines)
{
    core::OrderedSet<QString> ids;
    for (const auto &line : lines) {
        ids.insert(line.id());
    }
    return ids;
}

} // namespace

std::vector<DeviceInterfaceState>
sortDeviceInterfaceStates(std::vector<DeviceInterfaceState> entries)
{
    // Stable, so entries that compare equal keep the order they came in.
    std::stable_sort(entries.begin(), entries.end(), lessThan);
    return entries;
}

namespace {

// Gives "{a, b}", or "{}" for an empty set. The device counts and the updating mark are left out.
QString setText(const DeviceInterfaceStates &entries)
{
    QStringList texts;
    for (const DeviceInterfaceState &entry : entries) {
        texts.append(entry.deviceInterface.toString());
    }
    return u'{' + texts.join(QStringLiteral(", ")) + u'}';
}

} // namespace

QString GetDeviceInterfaceState::toString() const
{
    switch (kind) {
    case Kind::initialLoading: return QStringLiteral("GetDeviceInterfaceState.initialLoading()");
    case Kind::reloading: return QStringLiteral("GetDeviceInterfaceState.reloading()");
    case Kind::loaded:
        return QStringLiteral("GetDeviceInterfaceState.loaded(availableInterfaceStates: ")
               + setText(availableInterfaceStates) + QStringLiteral(", usedInterfaceStates: ")
               + setText(usedInterfaceStates) + QStringLiteral(")");
    case Kind::failure:
        return QStringLiteral("GetDeviceInterfaceState.failure(error: ")
               + (error ? domain::toString(*error) : QStringLiteral("null")) + QStringLiteral(")");
    }
    return {};
}

GetDeviceInterfaceCubit::GetDeviceInterfaceCubit(Dependencies dependencies)
    : StateHolder(GetDeviceInterfaceState::initialLoading())
    , m_deps(std::move(dependencies))
{
    const auto alive = lifetime().token();
    using Value = UpdateStateValue<DeviceInterface>;
    core::listenToEvent<UpdateInProgress<DeviceInterface>>(
        listeners(), *m_deps.bus, [this, alive](const UpdateInProgress<DeviceInterface> &event) {
            if (alive) {
                core::detach(handleUpdateInProgress(Value(event)),
                             QStringLiteral("marking DALI lines as updating"));
            }
        });
    core::listenToEvent<UpdateFinished<DeviceInterface>>(
        listeners(), *m_deps.bus, [this, alive](const UpdateFinished<DeviceInterface> &event) {
            if (alive) {
                core::detach(handleUpdateFinished(Value(event)),
                             QStringLiteral("reloading DALI lines"));
            }
        });
    auto buildings = std::make_shared<core::Subscription>(
        m_deps.buildings->stream().listen([this, alive](const auto &) {
            if (alive) {
                reloadAllDeviceInterfaces();
            }
        }));
    // Once the constructor returns, the disposer holds the last reference to this subscription,
    // which therefore lives until the listeners are disposed of.
    listeners().addDisposer([buildings] { buildings->cancel(); });
    // Comes after the listeners are in place, so that an update arriving during the first load is
    // not missed.
    reloadAllDeviceInterfaces();
}

GetDeviceInterfaceCubit::~GetDeviceInterfaceCubit()
{
    // Copies of a completer share one completion, so this wakes the `follow` calls still waiting
    // on theirs. The check keeps one that has already ended from being completed twice.
    for (auto &follower : m_followers) {
        if (!follower.isCompleted()) {
            follower.complete();
        }
    }
}

QCoro::Task<> GetDeviceInterfaceCubit::loadDeviceInterfaces()
{
    auto alive = lifetime().token();
    try {
        auto reading = m_deps.interfaces->findAll();
        const std::vector<DeviceInterface> lines = co_await reading;
        if (!alive) {
            co_return;
        }
        auto building = createDeviceInterfaceStates(lines);
        const DeviceInterfaceStates entries = co_await building;
        if (!alive) {
            co_return;
        }
        emitLoaded(entries.toVector());
        // Must come after the state is emitted: a snapshot that arrives while the state is not
        // `loaded` has no entry to update and is passed over.
        startFollowing(scanning(lines));
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(GetDeviceInterfaceState::failure(error.error));
        }
    }
}

void GetDeviceInterfaceCubit::reloadAllDeviceInterfaces()
{
    // From here until the load ends there is no loaded state, so updating marks are skipped in the
    // meantime; the load builds its entries anew anyway.
    emit(GetDeviceInterfaceState::reloading());
    core::detach(loadDeviceInterfaces(), QStringLiteral("loading DALI lines"));
}

QCoro::Task<>
GetDeviceInterfaceCubit::reloadDeviceInterfacesById(std::vector<DeviceInterface> lines)
{
    auto alive = lifetime().token();
    // With no loaded sets to merge into, re-reading a few lines would give an incomplete list, so
    // everything is loaded instead.
    if (!state().isLoaded()) {
        auto loading = loadDeviceInterfaces();
        co_await loading;
        co_return;
    }
    try {
        auto reading = m_deps.interfaces->findByIds(idsOf(lines));
        const std::vector<DeviceInterface> reread = co_await reading;
        if (!alive) {
            co_return;
        }
        auto building = createDeviceInterfaceStates(reread);
        const DeviceInterfaceStates fresh = co_await building;
        if (!alive) {
            co_return;
        }
        // Taken after both reads, so the merge starts from the sets as they are now and not as
        // they were when the re-read began.
        std::vector<DeviceInterfaceState> used = state().usedInterfaceStates.toVector();
        std::vector<DeviceInterfaceState> available = state().availableInterfaceStates.toVector();
        // With A and B used and C available, re-reading B and C gives A, B and C used and none
        // available. A replaced entry is a newly built one, so an updating mark set by
        // `handleUpdateInProgress` is not carried over.
        for (const DeviceInterfaceState &entry : fresh) {
            const QString id = entry.deviceInterface.id();
            const auto sameId = [&id](const DeviceInterfaceState &e) {
                return e.deviceInterface.id() == id;
            };
            const auto at = std::find_if(used.begin(), used.end(), sameId);
            if (at != used.end()) {
                *at = entry;
            } else {
                used.push_back(entry);
            }
            available.erase(std::remove_if(available.begin(), available.end(), sameId),
                            available.end());
        }
        // Only the used entries need sorting again; erasing from the available ones leaves the
        // rest in order.
        emit(GetDeviceInterfaceState::loaded(
            DeviceInterfaceStates(available),
            DeviceInterfaceStates(sortDeviceInterfaceStates(used))));
        // A line whose re-read shows an active scan is picked up here, without a full load.
        startFollowing(scanning(reread));
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(GetDeviceInterfaceState::failure(error.error));
        }
    }
}

QCoro::Task<> GetDeviceInterfaceCubit::checkScanProgresses(std::vector<DeviceInterface> lines)
{
    auto alive = lifetime().token();
    const core::OrderedSet<QString> ids = idsOf(lines);
    for (const QString &id : ids) {
        // Always finds a line, as the ids were taken from this same vector; hence no check before
        // the dereference below.
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&id](const DeviceInterface &l) { return l.id() == id; });
        auto following = followScan(*line, false);
        co_await following;
        // The second line's scan is subscribed to only after the first has ended, which can take
        // long enough for the holder to be gone.
        if (!alive) {
            co_return;
        }
    }
}

QCoro::Task<>
GetDeviceInterfaceCubit::checkDetailedScanProgress(std::optional<DeviceInterface> line)
{
    if (!line || !line->scanInformation().active) {
        co_return;
    }
    auto following = followScan(*line, true);
    co_await following;
}

QCoro::Task<> GetDeviceInterfaceCubit::stopDetailedScanProgresses()
{
    // Nothing is caught here, so a failure of the adapter reaches the caller.
    auto stopping = m_deps.adapter->stopDetailedDeviceScan();
    co_await stopping;
}

QCoro::Task<> GetDeviceInterfaceCubit::followScan(DeviceInterface line, bool detailed)
{
    auto alive = lifetime().token();
    try {
        auto snapshots = detailed ? m_deps.adapter->startDetailedDeviceScan(line)
                                  : m_deps.adapter->startDeviceScan(line);
        auto following = follow(snapshots);
        co_await following;
        // The holder may have been closed, or its state replaced, while the scan ran. Otherwise
        // the line is read once more, since snapshots do not bring the light, sensor and switch
        // counts up to date.
        if (alive && !isClosed() && state().isLoaded()) {
            triggerReloadOfData(line);
        }
    } catch (const DomainErrorException &error) {
        if (alive) {
            // The order matters: with `failure` as the current state, the re-read started by the
            // next call finds nothing loaded and turns into a full load, which can bring the list
            // back.
            emit(GetDeviceInterfaceState::failure(error.error));
            triggerReloadOfData(line);
        }
    }
}

// Turns a stream into something that can be awaited. `ended` is completed by a snapshot whose scan
// is no longer active, by the end of the stream, or by the destructor, whichever comes first.
QCoro::Task<> GetDeviceInterfaceCubit::follow(core::Stream<DeviceInterface> snapshots)
{
    auto alive = lifetime().token();
    core::Completer<> ended;
    m_followers.push_back(ended);
    core::Subscription subscription = snapshots.listen(
        [this, alive, ended](const DeviceInterface &snapshot) mutable {
            // Snapshots may still arrive between the completion and the cancelling of the
            // subscription; they must not change the state or complete a second time.
            if (!alive || ended.isCompleted()) {
                return;
            }
            const DeviceInterfaceStates used = updateInUse(snapshot);
            if (state().isLoaded()) {
                emit(GetDeviceInterfaceState::loaded(state().availableInterfaceStates, used));
                if (!snapshot.scanInformation().active) {
                    ended.complete();
                }
            }
        },
        [ended]() mutable {
            if (!ended.isCompleted()) {
                ended.complete();
            }
        });
    auto waiting = ended.wait();
    co_await waiting;
    subscription.cancel();
    if (alive) {
        // Removes this call's completer alone, as other scans may be followed at the same time.
        // Without a live holder the list is gone too, hence the check.
        std::erase_if(m_followers, [&ended](const auto &f) { return f.sameAs(ended); });
    }
}

DeviceInterfaceStates GetDeviceInterfaceCubit::updateInUse(const DeviceInterface &snapshot)
{
    // The empty result is not meant for display: `follow` uses it only if the state is loaded.
    if (!state().isLoaded()) {
        return {};
    }
    DeviceInterfaceStates result;
    for (const DeviceInterfaceState &entry : state().usedInterfaceStates) {
        if (entry.deviceInterface.id() != snapshot.id()) {
            result.insert(entry);
            continue;
        }
        DeviceInterfaceState updated = entry;
        updated.deviceInterface = snapshot;
        updated.isUpdating = false;
        // Compares with the entry from the previous snapshot, so a count going from 3 to 4
        // announces changed devices, while a repeated 4 announces nothing.
        if (entry.deviceInterface.scanInformation().deviceCount
            != snapshot.scanInformation().deviceCount) {
            m_deps.bus->fire(UpdateFinished<domain::AnyPhysicalDevice>::allDataAffected());
        }
        result.insert(updated);
    }
    return result;
}

// Does not publish a finished line update: `handleUpdateFinished` calls this after a full load and
// would be started again by it, without end. The line itself is re-read directly instead.
void GetDeviceInterfaceCubit::triggerReloadOfData(std::optional<DeviceInterface> line)
{
    m_deps.bus->fire(UpdateFinished<domain::Group>::allDataAffected());
    m_deps.bus->fire(UpdateFinished<domain::AnyPhysicalDevice>::allDataAffected());
    m_deps.bus->fire(UpdateFinished<domain::AnyLogicalDevice>::allDataAffected());
    if (line) {
        core::detach(reloadDeviceInterfacesById({*line}), QStringLiteral("re-reading a DALI line"));
    }
}

QCoro::Task<> GetDeviceInterfaceCubit::changePowerSupplyMode(domain::DaliBusPower mode,
                                                             DeviceInterface line)
{
    if (line.powerSupplyMode() == mode) {
        co_return;
    }
    auto alive = lifetime().token();
    const DeviceInterface changed = line.copyWith(std::nullopt, std::nullopt, std::nullopt,
                                                  std::optional<domain::DaliBusPower>(mode));
    auto writing = m_deps.adapter->updateDaliPowerSupplyMode(changed);
    co_await writing;
    alive.ensure();
    // Only the id of `changed` matters here. The mode shown afterwards is the one the repository
    // returns, not the one just passed to the adapter.
    auto reloading = reloadDeviceInterfacesById({changed});
    co_await reloading;
}

void GetDeviceInterfaceCubit::stopScanPolling()
{
    // The lines to stop are taken from the loaded state; in any other state there is no list to
    // hand over.
    if (state().isLoaded() && !isClosed()) {
        std::vector<DeviceInterface> used;
        for (const auto &entry : state().usedInterfaceStates) {
            used.push_back(entry.deviceInterface);
        }
        m_deps.adapter->stopScans(used);
    }
}

QCoro::Task<> GetDeviceInterfaceCubit::close()
{
    // Has to precede the base class's close, because `stopScanPolling` does nothing once the
    // holder is closed.
    stopScanPolling();
    auto closing = StateHolder::close();
    co_await closing;
}

QCoro::Task<>
GetDeviceInterfaceCubit::handleUpdateInProgress(UpdateStateValue<DeviceInterface> event)
{
    auto alive = lifetime().token();
    auto locking = m_mutex.lock();
    // Held until the coroutine returns. An updating mark therefore waits for a re-read in progress
    // and is not overwritten by its result, and the state has to be checked after the wait.
    const auto guard = co_await locking;
    if (!alive || !state().isLoaded()) {
        co_return;
    }
    const core::OrderedSet<QString> ids =
        idsOf(event.as<UpdateInProgress<DeviceInterface>>()->updatingData.toVector());
    std::vector<DeviceInterfaceState> all = state().availableInterfaceStates.toVector();
    for (const auto &entry : state().usedInterfaceStates) {
        all.push_back(entry);
    }
    for (auto &entry : all) {
        if (ids.contains(entry.deviceInterface.id())) {
            entry.isUpdating = true;
        }
    }
    // Both sets were joined above, and this splits them again by whether each line is in use.
    emitLoaded(all);
}

QCoro::Task<> GetDeviceInterfaceCubit::handleUpdateFinished(UpdateStateValue<DeviceInterface> event)
{
    auto alive = lifetime().token();
    auto locking = m_mutex.lock();
    // Stays locked across the reads below, so two finished updates cannot interleave their merges.
    const auto guard = co_await locking;
    if (!alive) {
        co_return;
    }
    // Points into `event`, which is passed by value and so lives in the coroutine until it ends.
    const auto *finished = event.as<UpdateFinished<DeviceInterface>>();
    if (finished->areAllDataAffected) {
        auto loading = loadDeviceInterfaces();
        co_await loading;
        if (alive) {
            // Comes after the new lines are published. The re-read by id in the other branch does
            // not announce changes to groups or devices.
            triggerReloadOfData(std::nullopt);
        }
    } else {
        auto reloading = reloadDeviceInterfacesById(finished->updatedData.toVector());
        co_await reloading;
    }
}

QCoro::Task<DeviceInterfaceStates>
GetDeviceInterfaceCubit::createDeviceInterfaceStates(std::vector<DeviceInterface> lines)
{
    // Without a building nothing can be placed, and the assigned counts below keep their initial
    // values.
    const bool hasBuilding = !m_deps.buildings->ids().isEmpty();
    core::OrderedSet<QString> assigned;
    if (hasBuilding) {
        // Walked through one copy of the buildings: collecting the
        // positions first copied every level of the structure.
        for (const domain::Building &building : m_deps.buildings->values()) {
            for (const domain::Floor &floor : building.floors()) {
                for (const domain::Room &room : floor.rooms()) {
                    for (const domain::DevicePosition &position : room.devicePositions()) {
                        assigned.insertAll(position.deviceIds());
                    }
                }
            }
        }
    }
    auto alive = lifetime().token();
    auto readingVirtual = m_deps.virtualLights->findAll();
    const std::vector<domain::VirtualLight> virtualLights = co_await readingVirtual;
    if (!alive) {
        // Released meanwhile (the session ended): the callers look no further.
        co_return DeviceInterfaceStates();
    }
    auto readingPhysical = m_deps.physicalDevices->findAll();
    const core::OrderedSet<domain::AnyPhysicalDevice> devices = co_await readingPhysical;
    if (!alive) {
        co_return DeviceInterfaceStates();
    }

    // A sensor or switch counts as placed if at least one of its logical devices is in a room, and
    // counts once however many are.
    const auto placedAny = [&assigned](const domain::PhysicalDevice &device) {
        return std::any_of(device.logicalDeviceIds().begin(), device.logicalDeviceIds().end(),
                           [&assigned](const QString &id) { return assigned.contains(id); });
    };
    // The devices by line, in their order, sorted out once: a look per line
    // over the whole site grew with lines times devices.
    struct OnLine
    {
        // These pointers lead into `devices` and `virtualLights`, both constant locals that
        // outlive the map.
        std::vector<const domain::AnyPhysicalDevice *> devices;
        std::vector<const domain::VirtualLight *> virtualLights;
    };
    QHash<QString, OnLine> byLine;
    for (const auto &device : devices) {
        byLine[device->deviceInterfaceId()].devices.push_back(&device);
    }
    for (const auto &light : virtualLights) {
        // Gathers the lines of one light first, so that channels on lines A, A and B count the
        // light once for A and once for B.
        QSet<QString> lightLines;
        for (const auto &channel : light.channels()) {
            lightLines.insert(channel.second.deviceInterfaceId());
        }
        for (const QString &id : lightLines) {
            byLine[id].virtualLights.push_back(&light);
        }
    }
    // Stands in for lines without devices, so the lookup below need not add empty entries to the
    // map.
    const OnLine none;
    DeviceInterfaceStates entries;
    for (const DeviceInterface &line : lines) {
        DeviceInterfaceState entry(line);
        core::OrderedSet<QString> lightIds;
        int sensorsPlaced = 0;
        int switchesPlaced = 0;
        const auto found = byLine.constFind(line.id());
        const OnLine &onLine = found != byLine.cend() ? *found : none;
        for (const domain::AnyPhysicalDevice *device : onLine.devices) {
            switch ((*device)->type()) {
            case domain::DeviceType::light:
                ++entry.totalLightCount;
                // Lights are matched by their first logical id, gathered in a set. Three lights
                // with first ids L1, L1 and L2, of which only L1 is in a room, give a total of 3
                // and 1 assigned.
                if (!(*device)->logicalDeviceIds().isEmpty()) {
                    lightIds.insert((*device)->logicalDeviceIds().first());
                }
                break;
            case domain::DeviceType::basicSensor:
                ++entry.totalSensorCount;
                sensorsPlaced += placedAny(**device) ? 1 : 0;
                break;
            case domain::DeviceType::basicSwitch:
                ++entry.totalSwitchCount;
                switchesPlaced += placedAny(**device) ? 1 : 0;
                break;
            }
        }
        for (const domain::VirtualLight *light : onLine.virtualLights) {
            ++entry.totalLightCount;
            if (!light->logicalDeviceIds().isEmpty()) {
                // Shares the set with the physical lights, so an id found in both is counted as
                // assigned once.
                lightIds.insert(light->logicalDeviceIds().first());
            }
        }
        if (hasBuilding) {
            entry.assignedLightCount =
                int(std::count_if(lightIds.begin(), lightIds.end(), [&assigned](const QString &id) {
                    return assigned.contains(id);
                }));
            entry.assignedSensorCount = sensorsPlaced;
            entry.assignedSwitchCount = switchesPlaced;
        }
        entries.insert(entry);
    }
    co_return entries;
}

void GetDeviceInterfaceCubit::emitLoaded(std::vector<DeviceInterfaceState> entries)
{
    DeviceInterfaceStates available;
    DeviceInterfaceStates used;
    // Sorted before the split, so both sets come out in order from a single sort.
    for (const auto &entry : sortDeviceInterfaceStates(std::move(entries))) {
        (entry.deviceInterface.isInUse() ? used : available).insert(entry);
    }
    emit(GetDeviceInterfaceState::loaded(std::move(available), std::move(used)));
}

void GetDeviceInterfaceCubit::startFollowing(const std::vector<DeviceInterface> &lines)
{
    if (!lines.empty()) {
        // Runs detached because `handleUpdateFinished` awaits the loads while holding the mutex.
        // Waiting here would block further line events until the scans were over.
        core::detach(checkScanProgresses(lines), QStringLiteral("following DALI scans"));
    }
}

} // namespace orbilume::application
