/*
 * Drives the assignment page: it lists the unplaced devices of one line, tracks the user's
 * selection and writes the chosen devices to a room or position. selectDeviceInterface fills the
 * lists in a slow asynchronous pass, while updateAssignedDevices moves newly placed devices out of
 * them at once; building updates trigger both. Taps go through onTapped, which lets one assignment
 * run at a time and, in autoplay, steps to the next device. Methods change the state by copying
 * it, editing the copy and emitting it, so the copy must be taken after the last await.
 */
#include "device_assignments_cubit.h"

#include "application/building_structure/structure_notifier.h"
#include "core/detach.h"
#include "core/stream_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/device_interfaces/device_interface_adapter.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"

#include <algorithm>

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::AnyPhysicalDevice;
using Devices = DeviceAssignmentsState::Devices;

namespace {

/// Clears its owner's flag when the scope ends, also by an exception,
/// unless the owner is gone by then.
class FlagReset
{
public:
    FlagReset(bool &flag, core::LifetimeToken alive)
        : m_flag(flag)
        , m_alive(std::move(alive))
    {}
    ~FlagReset()
    {
        // The flag is a member of the owner, so the reference dangles once the owner is gone. The
        // token has to be asked first.
        if (m_alive) {
            m_flag = false;
        }
    }
    // A copy would clear the flag when it is destroyed, while the first guard's scope is still
    // running.
    FlagReset(const FlagReset &) = delete;
    FlagReset &operator=(const FlagReset &) = delete;

private:
    bool &m_flag;
    core::LifetimeToken m_alive;
};

// Keeps the order of `devices`: A, B, C without B gives A, C.
Devices without(const Devices &devices, const Devices &removed)
{
    Devices kept;
    for (const AnyPhysicalDevice &device : devices) {
        if (!removed.contains(device)) {
            kept.insert(device);
        }
    }
    return kept;
}

// A device with several logical devices adds all their ids, so the result can be longer than the
// input.
core::OrderedSet<QString> logicalIdsOf(const Devices &devices)
{
    core::OrderedSet<QString> ids;
    for (const AnyPhysicalDevice &device : devices) {
        ids.insertAll(device->logicalDeviceIds());
    }
    return ids;
}

} // namespace

DeviceAssignmentsCubit::DeviceAssignmentsCubit(Dependencies dependencies)
    : core::StateHolder<DeviceAssignmentsState>(DeviceAssignmentsState())
    , m_deps(std::move(dependencies))
{
    core::listenToStream<core::IdMapUpdate<domain::Building>>(
        listeners(), m_deps.buildings->stream(),
        [this](const core::IdMapUpdate<domain::Building> &) { onBuildingUpdate(); });
    // The last argument reduces the structure state to its floor-plan flag, which is what the
    // callback receives as `single`.
    core::listenToStream<StructureState, bool>(
        listeners(), m_deps.structure->stream(),
        [this](const bool &single) { updateSelectionMode(single); },
        [](const StructureState &state) { return state.isFloorPlanMode; });
    // The subscriptions report later events, so the current mode and building are applied once by
    // hand. No line is selected yet, so onBuildingUpdate does just the quick pass here.
    updateSelectionMode(m_deps.structure->state().isFloorPlanMode);
    onBuildingUpdate();
}

DeviceAssignmentsCubit::~DeviceAssignmentsCubit()
{
    // The subscriptions call back into this object: end them first.
    listeners().dispose();
}

// The requested line is loaded before the lines are counted. Counting is detached, so awaiting
// init does not wait for it.
QCoro::Task<> DeviceAssignmentsCubit::init(bool deviceInterfaceSelected, QString deviceInterfaceId)
{
    auto alive = lifetime().token();
    if (deviceInterfaceSelected && !deviceInterfaceId.isEmpty()) {
        auto selecting = selectDeviceInterface(deviceInterfaceId);
        co_await selecting;
        if (!alive) {
            co_return;
        }
    }
    core::detach(loadAllDeviceInterfaces(), QStringLiteral("device assignment: counting lines"));
}

QCoro::Task<> DeviceAssignmentsCubit::loadAllDeviceInterfaces()
{
    auto alive = lifetime().token();
    auto reading = m_deps.interfaces->findAll();
    const std::vector<domain::DeviceInterface> lines = co_await reading;
    if (!alive) {
        co_return;
    }
    // A single line leaves no choice and is selected directly, without touching the count. With
    // none or several, the count is published and the selection stays as it is.
    if (lines.size() == 1) {
        auto selecting = selectDeviceInterface(lines.front().id());
        co_await selecting;
        co_return;
    }
    DeviceAssignmentsState next = state();
    next.deviceInterfacesCount = int(lines.size());
    emit(std::move(next));
}

// Loads a line in three stages: read its physical and virtual devices, split them into unplaced
// and placed, then fetch the logical devices of the unplaced lights and switches. Nothing is
// emitted until all reads are done, so the page does not show a half-loaded line. With `noReset`
// the user's selection and autoplay survive, which reloads after building updates rely on.
QCoro::Task<> DeviceAssignmentsCubit::selectDeviceInterface(QString id, bool noReset)
{
    auto alive = lifetime().token();
    auto readingLine = m_deps.interfaces->findByIds({id});
    const std::vector<domain::DeviceInterface> lines = co_await readingLine;
    alive.ensure();
    auto readingDevices = m_deps.physicalDevices->getMappedDevicesOfDeviceInterface(id);
    const domain::PhysicalDeviceRepository::MappedDevices mapped = co_await readingDevices;
    alive.ensure();
    auto readingVirtual = m_deps.virtualLights->findByDeviceInterfaceId(id);
    const std::vector<domain::VirtualLight> virtualLights = co_await readingVirtual;
    alive.ensure();

    // find gives a null pointer for a type the line has no entry for; that becomes an empty set.
    const auto kind = [&mapped](domain::DeviceType type) {
        const Devices *devices = mapped.find(type);
        return devices ? *devices : Devices();
    };
    Devices allLights = kind(domain::DeviceType::light);
    for (const domain::VirtualLight &light : virtualLights) {
        allLights.insert(light);
    }
    const Devices allSensors = kind(domain::DeviceType::basicSensor);
    const Devices allSwitches = kind(domain::DeviceType::basicSwitch);

    // Taken once, after the device reads, so lights, sensors and switches are all judged against
    // the same set of placed ids.
    const core::OrderedSet<QString> assignedIds = assignedDeviceIds();
    const auto unassigned = [&](const Devices &devices) {
        Devices result;
        for (const AnyPhysicalDevice &device : devices) {
            if (isUnassigned(device, assignedIds)) {
                result.insert(device);
            }
        }
        return result;
    };
    const Devices lights = unassigned(allLights);
    const Devices sensors = unassigned(allSensors);
    const Devices switches = unassigned(allSwitches);
    // The placed devices are the rest of each kind: with lights L1, L2, L3 and L2 unplaced, L1 and
    // L3 go here. The set is built anew, so devices of a previously selected line disappear from
    // it.
    Devices assigned = without(allLights, lights);
    assigned.insertAll(without(allSensors, sensors));
    assigned.insertAll(without(allSwitches, switches));

    auto readingLights = m_deps.logicalDevices->findByIds(logicalIdsOf(lights));
    const core::OrderedSet<AnyLogicalDevice> logicalLights = co_await readingLights;
    alive.ensure();
    std::vector<domain::Light> lightValues;
    for (const AnyLogicalDevice &device : logicalLights) {
        // The store returns logical devices of mixed types; those that are not lights are left out
        // of the values used for sorting, though they remain in logicalLights.
        if (const auto *light = device.as<domain::Light>()) {
            lightValues.push_back(*light);
        }
    }
    const Devices sortedLights = domain::sortLightsByType(lights.toVector(), lightValues);

    auto readingSwitches = m_deps.logicalDevices->findByIds(logicalIdsOf(switches));
    const core::OrderedSet<AnyLogicalDevice> switchDevices = co_await readingSwitches;
    alive.ensure();
    core::OrderedSet<domain::BasicSwitch> logicalSwitches;
    for (const AnyLogicalDevice &device : switchDevices) {
        if (const auto *input = device.as<domain::BasicSwitch>()) {
            logicalSwitches.insert(*input);
        }
    }

    // A reload started by a building update may land after later user
    // actions: it keeps the selection and autoplay of this moment.
    DeviceAssignmentsState next = state();
    next.lights = sortedLights;
    next.sensors = sensors;
    next.switches = switches;
    next.assignedDevices = assigned;
    next.logicalLights = logicalLights;
    next.logicalSwitches = logicalSwitches;
    // An id the repository does not know ends with no selected line, and onBuildingUpdate then
    // stops reloading.
    next.selectedDeviceInterface =
        lines.empty() ? std::nullopt : std::optional<domain::DeviceInterface>(lines.front());
    next.isFloorPlanDeviceIdentifying = false;
    // autoplayIndex can keep its old value, because setAutoplay starts again at 0 whenever
    // autoplay is switched on.
    if (!noReset) {
        next.selectedDevices = {};
        next.autoplayActive = false;
    }
    emit(std::move(next));
}

// Toggles a device. In single-select mode the result is either that device alone or nothing;
// otherwise it is added to or taken from the others. Picking a device by hand also ends autoplay,
// through the first `false` given to emitSelection.
void DeviceAssignmentsCubit::selectPhysicalDevice(const AnyPhysicalDevice &device)
{
    const bool selected = state().selectedDevices.contains(device);
    if (!selected) {
        clearFloorPlanSelection();
    }
    Devices selection = state().selectedDevices;
    if (state().isSingleSelectMode) {
        selection = selected ? Devices() : Devices{device};
    } else if (selected) {
        selection.remove(device);
    } else {
        selection.insert(device);
    }
    emitSelection(std::move(selection), false, false);
}

// Places the selected devices on the tapped target. In autoplay the next device is shown before
// the write finishes: with A, B, C and A selected, the index goes to 1 and B is selected while A
// is written. Afterwards the list is B, C, so B is looked up again and the index becomes 0.
QCoro::Task<> DeviceAssignmentsCubit::onTapped(domain::StructureType type, QString id)
{
    // A second tap during a write is dropped, not queued; otherwise it would assign the device
    // that autoplay has just moved on to.
    if (m_assignmentRunning) {
        co_return;
    }
    m_assignmentRunning = true;
    auto alive = lifetime().token();
    // A failed write must not leave the page ignoring every later tap.
    const FlagReset running(m_assignmentRunning, alive);
    // Copied before the autoplay step below replaces the selection, so the write gets the device
    // the user tapped for.
    const Devices devices = state().selectedDevices;
    if (state().autoplayActive) {
        const auto list = state().autoplayList();
        if (list.empty()) {
            setAutoplay(false);
        } else {
            DeviceAssignmentsState next = state();
            // The remainder wraps from the last device to the first. With one device left, (0 + 1)
            // % 1 stays at 0; after its write the list is empty and autoplay ends.
            next.autoplayIndex = int((std::size_t(next.autoplayIndex) + 1) % list.size());
            next.selectedDevices = {list.at(std::size_t(next.autoplayIndex))};
            emit(std::move(next));
        }
    }
    auto assigning = assignDevices(type, id, devices);
    co_await assigning;
    alive.ensure();
    if (state().autoplayActive) {
        // The write has stored the building already: the assigned device has
        // left the list, and the index is found anew in the shorter list.
        updateAssignedDevices();
        const auto list = state().autoplayList();
        if (list.empty()) {
            setAutoplay(false);
        } else {
            DeviceAssignmentsState next = state();
            // first() needs a non-empty selection, hence the check. A device that is no longer
            // listed sets the index to 0.
            const auto found =
                next.selectedDevices.isEmpty()
                    ? list.end()
                    : std::find(list.begin(), list.end(), next.selectedDevices.first());
            next.autoplayIndex = found == list.end() ? 0 : int(found - list.begin());
            emit(std::move(next));
        }
    }
}

QCoro::Task<> DeviceAssignmentsCubit::onDevicePositionTapped(domain::DevicePosition position)
{
    auto tapping = onTapped(domain::StructureType::devicePosition, position.id());
    co_await tapping;
}

// Filters the ids twice: those already placed are skipped, then those the logical-device store
// does not know. For a device with inputs a and b where a is placed, just b is written. The write
// is made even if no id remains.
QCoro::Task<> DeviceAssignmentsCubit::assignDevices(domain::StructureType type, QString id,
                                                    Devices devices)
{
    auto alive = lifetime().token();
    const core::OrderedSet<QString> placed = assignedDeviceIds();
    core::OrderedSet<QString> unplacedIds;
    for (const AnyPhysicalDevice &device : devices) {
        for (const QString &logicalId : device->logicalDeviceIds()) {
            if (!placed.contains(logicalId)) {
                unplacedIds.insert(logicalId);
            }
        }
    }
    core::OrderedSet<QString> ids;
    for (const AnyLogicalDevice &device : m_deps.logicalDevices->getByIds(unplacedIds)) {
        ids.insert(device.id());
    }
    auto buildings = m_deps.buildings;
    // Every type other than devicePosition is handled as a room, so `id` must then be a room's id.
    const bool toPosition = type == domain::StructureType::devicePosition;
    auto writing =
        buildings->handleUpdate(id, [id, ids, toPosition](const domain::Building &building) {
            return toPosition ? building.addDevicesToPosition(id, ids)
                              : building.addDevicesToRoom(id, ids);
        });
    co_await writing;
    alive.ensure();
    // During autoplay the selection already shows the next device and must stay; onTapped corrects
    // it afterwards.
    if (!state().autoplayActive) {
        emitSelection({}, false, state().isFloorPlanDeviceIdentifying);
    }
}

// Adds a position of a generic device type to a room. An unknown room throws before anything is
// written.
QCoro::Task<> DeviceAssignmentsCubit::addDevicePosition(QString roomId, QPointF point,
                                                        domain::DeviceType type)
{
    const std::optional<domain::Room> room = m_deps.buildings->getRoomById(roomId);
    if (!room) {
        throw domain::DomainErrorException(domain::DomainError::unknown);
    }
    // The tap counts from the box's top-left corner downwards; the building
    // stores positions upwards from the box's origin.
    const domain::Point at{room->origin().x + point.x(),
                           room->origin().y + room->size().y - point.y()};
    // The position is handed over with an empty id, so the id of the stored one cannot be taken
    // from this value.
    const domain::DevicePosition position(QString(), at, {}, 0.0,
                                          domain::DeviceTypeInfo::generic(type));
    auto buildings = m_deps.buildings;
    auto writing =
        buildings->handleUpdate(roomId, [roomId, position](const domain::Building &building) {
            return building.addDevicePosition(roomId, position);
        });
    co_await writing;
}

std::optional<domain::DevicePosition>
DeviceAssignmentsCubit::findDevicePosition(const QString &id) const
{
    return m_deps.buildings->getDevicePositionById(id);
}

// Yields at most one device. The hasDevices check guards first(), and the set is also empty when
// the store does not know the id.
core::OrderedSet<AnyLogicalDevice>
DeviceAssignmentsCubit::getFirstLogicalDeviceOfDevicePosition(const QString &id) const
{
    const std::optional<domain::DevicePosition> position = findDevicePosition(id);
    if (!position || !position->hasDevices()) {
        return {};
    }
    return m_deps.logicalDevices->getByIds({position->deviceIds().first()});
}

// Switching on with an empty list acts like switching off. Both directions set the index to 0 and
// replace the selection, by the first device of the list or by nothing.
void DeviceAssignmentsCubit::setAutoplay(bool on)
{
    const auto list = state().autoplayList();
    DeviceAssignmentsState next = state();
    next.autoplayActive = on && !list.empty();
    next.autoplayIndex = 0;
    if (next.autoplayActive) {
        next.selectedDevices = {list.front()};
        clearFloorPlanSelection();
    } else {
        next.selectedDevices = {};
    }
    emit(std::move(next));
}

// Moves the autoplay selection by hand. The index and the selected device are set together so that
// they name the same entry.
void DeviceAssignmentsCubit::updateAutoplayIndex(AutoplayUpdateIndex kind)
{
    if (!state().autoplayActive) {
        return;
    }
    const auto list = state().autoplayList();
    // Has to come before the remainders below, which would otherwise divide by zero.
    if (list.empty()) {
        // Devices were placed elsewhere meanwhile.
        setAutoplay(false);
        return;
    }
    clearFloorPlanSelection();
    const int n = int(list.size());
    DeviceAssignmentsState next = state();
    switch (kind) {
    case AutoplayUpdateIndex::next: next.autoplayIndex = (next.autoplayIndex + 1) % n; break;
    case AutoplayUpdateIndex::prev:
        // In C++ -1 % 3 is -1, so n is added before the second remainder: from index 0 of 3, (-1 +
        // 3) % 3 gives 2, the last device.
        next.autoplayIndex = ((next.autoplayIndex - 1) % n + n) % n;
        break;
    case AutoplayUpdateIndex::zero: next.autoplayIndex = 0; break;
    }
    next.selectedDevices = {list.at(std::size_t(next.autoplayIndex))};
    emit(std::move(next));
}

void DeviceAssignmentsCubit::clearFloorPlanSelection()
{
    m_deps.structure->resetSelectedIds();
}

// Drops the selection and autoplay and sets the identifying flag, which the next
// selectPhysicalDevice or finished line load clears again.
void DeviceAssignmentsCubit::clearSelectionAfterFloorPlanDeviceTapped()
{
    emitSelection({}, false, true);
}

// Sets nothing but the on state in the parameter, and leaves the page's state alone.
QCoro::Task<> DeviceAssignmentsCubit::triggerDaliBroadcast(domain::DeviceInterface line, bool on)
{
    domain::LightParameter parameter;
    parameter.newOnState = domain::OnState{on};
    auto adapter = m_deps.adapter;
    auto sending = adapter->broadcastLightParameter(std::move(line), parameter);
    co_await sending;
}

void DeviceAssignmentsCubit::onBuildingUpdate()
{
    // The full reload brings back devices removed from rooms elsewhere; the
    // quick pass below moves placed ones out before it lands.
    if (state().selectedDeviceInterface) {
        core::detach(selectDeviceInterface(state().selectedDeviceInterface->id(), true),
                     QStringLiteral("device assignment: reloading the line"));
    }
    updateAssignedDevices();
}

// Entering single-select mode reduces a larger selection to its last device: A, B, C becomes C.
// Leaving the mode keeps the selection.
void DeviceAssignmentsCubit::updateSelectionMode(bool single)
{
    DeviceAssignmentsState next = state();
    next.isSingleSelectMode = single;
    if (single && next.selectedDevices.size() > 1) {
        next.selectedDevices = {next.selectedDevices.last()};
    }
    emit(std::move(next));
}

// Works one way: devices placed by now move from the three lists to assignedDevices, but none come
// back. It needs no repository read of the line, so the page reacts before the full reload is
// done.
void DeviceAssignmentsCubit::updateAssignedDevices()
{
    const core::OrderedSet<QString> assignedIds = assignedDeviceIds();
    DeviceAssignmentsState next = state();
    for (Devices *kind : {&next.lights, &next.sensors, &next.switches}) {
        Devices kept;
        for (const AnyPhysicalDevice &device : *kind) {
            // The remaining devices are collected in a new set, which avoids removing from the set
            // being iterated.
            if (isUnassigned(device, assignedIds)) {
                kept.insert(device);
            } else {
                next.assignedDevices.insert(device);
            }
        }
        *kind = std::move(kept);
    }
    emit(std::move(next));
}

core::OrderedSet<QString> DeviceAssignmentsCubit::assignedDeviceIds() const
{
    core::OrderedSet<QString> ids;
    for (const domain::DevicePosition &position : m_deps.buildings->getDevicePositionsOf()) {
        ids.insertAll(position.deviceIds());
    }
    return ids;
}

// One placed logical device is enough to count the whole device as assigned: with inputs a and b
// and a placed, the result is false. A device without logical ids counts as unassigned, because
// none_of is true for an empty range.
bool DeviceAssignmentsCubit::isUnassigned(const AnyPhysicalDevice &device,
                                          const core::OrderedSet<QString> &assignedIds) const
{
    const auto &ids = device->logicalDeviceIds();
    return std::none_of(ids.begin(), ids.end(),
                        [&assignedIds](const QString &id) { return assignedIds.contains(id); });
}

// Changes selection, autoplay and identifying in one emit, so listeners see no mixed state in
// between. The device lists and autoplayIndex are carried over.
void DeviceAssignmentsCubit::emitSelection(Devices selection, bool autoplayActive, bool identifying)
{
    DeviceAssignmentsState next = state();
    next.selectedDevices = std::move(selection);
    next.autoplayActive = autoplayActive;
    next.isFloorPlanDeviceIdentifying = identifying;
    emit(std::move(next));
}

} // namespace orbilume::application
