/*
 * Drives the sheet of one group: loads its devices, follows picks on the floor plan and writes the
 * resulting changes. Each change copies state(), edits the copy and emits it. A plan event updates
 * the selected position ids at once; sortAndEmitSelectedDevices then resolves them to lights and
 * sensors, and applyChanges turns those and the ticked functions into additions and removals
 * through the group service. The coroutines that return to this object take a lifetime token first
 * and check it after suspending. Highlighted positions are also shared through the structure
 * notifier.
 */
#include "floor_plan_details_sheet_cubit.h"

#include "application/building_structure/structure_notifier.h"
#include "core/detach.h"
#include "core/event_loop.h"
#include "core/state_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/groups/group_service.h"

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::AnyPhysicalDevice;
using domain::Group;
using Devices = FloorPlanDetailsSheetState::Devices;
using Functions = FloorPlanDetailsSheetState::Functions;

namespace {

core::OrderedSet<QString> logicalIdsOf(const Devices &devices)
{
    core::OrderedSet<QString> ids;
    for (const AnyPhysicalDevice &device : devices) {
        ids.insertAll(device->logicalDeviceIds());
    }
    return ids;
}

std::vector<AnyLogicalDevice> toVector(const Functions &devices)
{
    return devices.toVector();
}

} // namespace

// The state gets a copy of the group, which leaves the parameter free to be moved into the first
// load. That load also sets the initial function sets against which hasChanges compares.
FloorPlanDetailsSheetCubit::FloorPlanDetailsSheetCubit(Collaborators with, Group group)
    : StateHolder(FloorPlanDetailsSheetState{.group = group})
    , m_with(std::move(with))
{
    core::listenToState<core::OrderedSet<Group>>(
        listeners(), *m_with.groups,
        [this](const core::OrderedSet<Group> &groups) { onGroupUpdate(groups); });
    core::detach(fetchDevices(std::move(group), true), QStringLiteral("Floor-plan sheet load"));
}

void FloorPlanDetailsSheetCubit::onGroupUpdate(const core::OrderedSet<Group> &groups)
{
    for (const Group &group : groups) {
        if (group.id() == state().group.id()) {
            // When the colour differs, the whole group is taken over, not just its colour. With an
            // equal colour the sheet keeps the group it has.
            if (group.color() != state().group.color()) {
                FloorPlanDetailsSheetState next = state();
                next.group = group;
                emit(std::move(next));
            }
            return;
        }
    }
}

void FloorPlanDetailsSheetCubit::expansionStateChanged(bool isExpanded)
{
    FloorPlanDetailsSheetState next = state();
    next.isExpanded = isExpanded;
    emit(std::move(next));
}

// Keeps the loaded devices, the initial function sets and isExpanded. A plan tap skips the reload
// here because handleFloorPlanEvent asks sortAndEmitSelectedDevices to do it once the picked
// devices are known.
void FloorPlanDetailsSheetCubit::switchSelectionState(bool active,
                                                      core::OrderedSet<QString> selectedIds,
                                                      bool activatedByFloorPlanTap)
{
    if (selectedIds.isEmpty()) {
        m_with.structure->resetSelectedIds();
    } else {
        m_with.structure->setSelectedIds(selectedIds);
    }
    FloorPlanDetailsSheetState next = state();
    next.selectionActive = active;
    next.multiSelectedIds = {};
    next.selectedIds = std::move(selectedIds);
    next.selectedPhysicalLights = {};
    next.selectedPhysicalSensors = {};
    next.selectedLogicalDevices = {};
    next.deselectedLogicalDevices = {};
    next.identifyingSensors = {};
    emit(std::move(next));
    if (active && !activatedByFloorPlanTap) {
        core::detach(fetchDevices(state().group, false), QStringLiteral("Floor-plan sheet load"));
    }
}

core::OrderedSet<QString>
FloorPlanDetailsSheetCubit::handleFloorPlanEvent(const FloorPlanRenderEvent &event)
{
    if (event.structureType == domain::StructureType::room) {
        return {};
    }
    // Read before anything is started or emitted, since it decides both the delayed switch-on and
    // the reload at the end.
    const bool wasOff = !state().selectionActive;
    if (wasOff) {
        core::detach(delayedMultiSelection(event.ids), QStringLiteral("Floor-plan selection"));
    }
    core::OrderedSet<QString> selected = state().selectedIds;
    switch (event.gesture) {
    case FloorPlanGesture::update:
        // Each update carries the full set under the running gesture, so the previous set is taken
        // out first. With "a" selected, an update of {b, c} gives {a, b, c}, and a following {b}
        // gives {a, b}.
        for (const QString &id : state().multiSelectedIds) {
            selected.remove(id);
        }
        selected.insertAll(event.ids);
        break;
    case FloorPlanGesture::tap:
        // A tap toggles the first id: remove reports whether it was there, and if it was not, it
        // is inserted. A tap on nothing leaves the selection as it is.
        if (!event.ids.isEmpty() && !selected.remove(event.ids.first())) {
            selected.insert(event.ids.first());
        }
        break;
    case FloorPlanGesture::end: break;
    }
    FloorPlanDetailsSheetState next = state();
    next.selectedIds = std::move(selected);
    // Emptied by a tap or the end of a gesture, which makes the last update permanent; otherwise
    // the next gesture's first update would remove those ids again.
    next.multiSelectedIds =
        event.gesture == FloorPlanGesture::update ? event.ids : core::OrderedSet<QString>{};
    emit(std::move(next));
    // Devices are not looked up during a gesture, just after a tap or at its end. wasOff requests
    // the reload that switchSelectionState leaves out for plan taps.
    if (event.gesture != FloorPlanGesture::update) {
        core::detach(sortAndEmitSelectedDevices(wasOff), QStringLiteral("Floor-plan selection"));
    }
    return event.ids;
}

QCoro::Task<> FloorPlanDetailsSheetCubit::delayedMultiSelection(core::OrderedSet<QString> ids)
{
    auto alive = lifetime().token();
    // Waits a frame so that the switch, which clears the selected devices and the running
    // gesture's ids, comes after the event that caused it has been handled.
    co_await core::skipFrame();
    if (alive) {
        switchSelectionState(true, std::move(ids), true);
    }
}

// A function moves between the two pending sets, so after a tap it is in exactly one of them.
void FloorPlanDetailsSheetCubit::checkBoxTapped(const AnyLogicalDevice &device, bool ticked)
{
    FloorPlanDetailsSheetState next = state();
    if (ticked) {
        next.selectedLogicalDevices.insert(device);
        next.deselectedLogicalDevices.remove(device);
    } else {
        next.deselectedLogicalDevices.insert(device);
        next.selectedLogicalDevices.remove(device);
    }
    emit(std::move(next));
}

void FloorPlanDetailsSheetCubit::identifySensor(const AnyPhysicalDevice &device)
{
    FloorPlanDetailsSheetState next = state();
    if (!next.identifyingSensors.remove(device)) {
        next.identifyingSensors.insert(device);
    }
    // The positions of the whole remaining set are passed on, not just those of the toggled
    // sensor, so other sensors being identified stay highlighted.
    m_with.structure->setSelectedIds(devicePositionIdsOf(next.identifyingSensors));
    emit(std::move(next));
}

core::OrderedSet<QString>
FloorPlanDetailsSheetCubit::devicePositionIdsOf(const Devices &sensors) const
{
    core::OrderedSet<QString> positionIds;
    for (const AnyPhysicalDevice &sensor : sensors) {
        if (sensor->logicalDeviceIds().isEmpty()) {
            // A sensor without logical devices has no first id to look up and adds no position.
            continue;
        }
        const QString deviceId = sensor->logicalDeviceIds().first();
        const std::optional<QString> roomId = m_with.buildings->getRoomIdOfDeviceId(deviceId);
        for (const auto &position : m_with.buildings->getDevicePositionsOf(roomId)) {
            if (position.deviceIds().contains(deviceId)) {
                positionIds.insert(position.id());
                break;
            }
        }
    }
    return positionIds;
}

QCoro::Task<Devices>
FloorPlanDetailsSheetCubit::physicalAndVirtualDevices(core::OrderedSet<QString> ids)
{
    // The repositories are held in locals, so nothing after the first suspension reads a member.
    // That is why this coroutine needs no lifetime token.
    auto physical = m_with.physicalDevices;
    auto virtualLights = m_with.virtualLights;
    auto readingPhysical = physical->findByLogicalDeviceIds(ids);
    Devices devices = co_await readingPhysical;
    auto readingVirtual = virtualLights->findByIds(ids);
    const std::vector<domain::VirtualLight> virtuals = co_await readingVirtual;
    for (const domain::VirtualLight &light : virtuals) {
        devices.insert(AnyPhysicalDevice(light));
    }
    co_return devices;
}

QCoro::Task<> FloorPlanDetailsSheetCubit::fetchDevices(Group group, bool isInitialLoad)
{
    auto alive = lifetime().token();
    const FloorPlanDetailsSheetState base = state();
    auto readingLights = physicalAndVirtualDevices(group.lightIdsWithoutEmergencyLights());
    const Devices lights = co_await readingLights;
    alive.ensure();
    // The local copy serves both reads below, so no member is touched between them and one check
    // after the second is enough.
    auto physical = m_with.physicalDevices;
    auto readingSensors = physical->findByLogicalDeviceIds(group.sensorIds());
    const Devices sensors = co_await readingSensors;
    auto readingSwitches = physical->findByLogicalDeviceIds(group.switchIds());
    const Devices switches = co_await readingSwitches;
    alive.ensure();
    FloorPlanDetailsSheetState next = base;
    next.group = group;
    next.physicalLights = lights;
    next.physicalSensors = sensors;
    next.physicalSwitches = switches;
    auto logical = m_with.logicalDevices;
    auto readingLogical = logical->findByIds(logicalIdsOf(next.assignedDevices()));
    const Functions all = co_await readingLogical;
    alive.ensure();
    // Splits the functions of the assigned devices by membership. A sensor with functions s1 and
    // s2, of which the group holds s1, gives members {s1} and nonMembers {s2}, so s2 starts out
    // unticked.
    const core::OrderedSet<QString> memberIds = group.deviceIds();
    Functions members;
    Functions nonMembers;
    for (const AnyLogicalDevice &device : all) {
        (memberIds.contains(device.id()) ? members : nonMembers).insert(device);
    }
    next.allLogicalDevices = all;
    next.deselectedLogicalDevices = nonMembers;
    if (isInitialLoad) {
        next.initialSelectedLogicalDevices = members;
        next.initialDeselectedLogicalDevices = nonMembers;
    } else {
        // A reload keeps the initial sets of the first load, so hasChanges goes on comparing with
        // the same starting point.
        next.initialSelectedLogicalDevices = state().initialSelectedLogicalDevices;
        next.initialDeselectedLogicalDevices = state().initialDeselectedLogicalDevices;
    }
    emit(std::move(next));
}

QCoro::Task<> FloorPlanDetailsSheetCubit::sortAndEmitSelectedDevices(bool loadAfterwards)
{
    auto alive = lifetime().token();
    core::OrderedSet<QString> deviceIds;
    for (const QString &id : state().selectedIds) {
        // An id that is not a known device position is skipped.
        if (const auto position = m_with.buildings->getDevicePositionById(id)) {
            deviceIds.insertAll(position->deviceIds());
        }
    }
    auto reading = physicalAndVirtualDevices(deviceIds);
    const Devices devices = co_await reading;
    alive.ensure();
    Devices lights;
    Devices sensors;
    // Devices of other types, switches for instance, are not taken into the selection.
    for (const AnyPhysicalDevice &device : devices) {
        if (device->type() == domain::DeviceType::light) {
            lights.insert(device);
        } else if (device->type() == domain::DeviceType::basicSensor) {
            sensors.insert(device);
        }
    }
    Functions known = state().allLogicalDevices;
    known.insertAll(m_with.logicalDevices->getDevices(deviceIds));
    // delayedMultiSelection, started earlier, also waits one frame and then empties the selected
    // lights and sensors. Emitting before it has run would lose the devices found here.
    co_await core::skipFrame();
    if (!alive) {
        co_return;
    }
    FloorPlanDetailsSheetState next = state();
    next.selectedPhysicalLights = lights;
    next.selectedPhysicalSensors = sensors;
    next.allLogicalDevices = known;
    emit(std::move(next));
    if (loadAfterwards) {
        auto loading = fetchDevices(state().group, false);
        co_await loading;
    }
}

// A picked device already assigned to the group is removed, another is added. With L1 and L2
// assigned and L2 and L3 picked, toRemove gets L2 and toAdd gets L3. The unticked and ticked
// functions join these sets.
QCoro::Task<> FloorPlanDetailsSheetCubit::applyChanges()
{
    auto alive = lifetime().token();
    const core::OrderedSet<QString> selectedIds = logicalIdsOf(state().selectedDevices());
    const core::OrderedSet<QString> assignedIds = logicalIdsOf(state().assignedDevices());
    const Functions deselected = state().deselectedLogicalDevices;
    auto logical = m_with.logicalDevices;
    auto reading = logical->findByIds(selectedIds);
    const Functions candidates = co_await reading;
    alive.ensure();
    Functions toRemove;
    for (const AnyLogicalDevice &device : candidates) {
        if (assignedIds.contains(device.id())) {
            toRemove.insert(device);
        }
    }
    toRemove.insertAll(deselected);
    Functions toAdd;
    for (const AnyLogicalDevice &device : candidates) {
        // toRemove already contains the unticked functions here, so a function of a newly picked
        // sensor that was unticked is not added.
        if (!toRemove.contains(device)) {
            toAdd.insert(device);
        }
    }
    toAdd.insertAll(state().selectedLogicalDevices);
    Group written = state().group;
    auto service = m_with.groupService;
    if (!toAdd.isEmpty()) {
        auto adding = service->moveUnassignedDevicesToGroup(written, toVector(toAdd));
        // The returned group is carried into the removal, which must start from the group with the
        // additions rather than from the one in the state.
        written = co_await adding;
        alive.ensure();
    }
    if (!toRemove.isEmpty()) {
        auto removing = service->removeDevicesFromGroup(written, toVector(toRemove));
        written = co_await removing;
        alive.ensure();
    }
    // Loaded as initial, so the group just written becomes the new starting point for hasChanges.
    // Selection mode ends last, hence an exception above leaves it on.
    auto reloading = fetchDevices(written, true);
    co_await reloading;
    alive.ensure();
    switchSelectionState(false);
}

} // namespace orbilume::application
