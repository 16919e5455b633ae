/*
 * Keeps a floor plan's rooms, devices and groups in step with the selected floor. The constructor
 * copies the groups into m_groups, subscribes to the structure, building and group streams, and
 * shows a floor that is already chosen. Floor and group changes go through updateRooms, which
 * reads the rooms afresh, while a building change takes them from the building itself; both paths
 * end in onRooms. That hands the rooms to setRooms and starts checkForErrors, which later adds the
 * fault marks to whatever state is then current.
 */
#include "logged_in_floor_plan_service.h"

#include "application/building_structure/structure_notifier.h"
#include "application/utils/qv_group_colors.h"
#include "core/detach.h"
#include "core/stream_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group_repository.h"

#include <utility>

namespace orbilume::application {

namespace {

// A missing building, or a floor the building does not have, gives an empty list rather than an
// error, so a removed building leads to a plan without rooms.
std::vector<domain::Room> roomsOfFloor(const std::optional<domain::Building> &building,
                                       const QString &floorId)
{
    if (!building) {
        return {};
    }
    const std::optional<domain::Floor> floor = building->getFloor(floorId);
    return floor ? floor->rooms() : std::vector<domain::Room>();
}

} // namespace

LoggedInFloorPlanService::LoggedInFloorPlanService(
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
    std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
    std::shared_ptr<domain::GroupRepository> groups, std::shared_ptr<StructureNotifier> structure)
    : m_buildings(std::move(buildings))
    , m_logicalDevices(std::move(logicalDevices))
    , m_physicalDevices(std::move(physicalDevices))
    , m_groupRepository(std::move(groups))
    , m_structure(std::move(structure))
{
    // Filled before the subscriptions and the first updateRooms, because groupsOf looks groups up
    // in m_groups and leaves out those it does not find.
    for (const domain::Group &group : m_groupRepository->state()) {
        m_groups.set(group.id(), createGroup(group));
    }
    core::listenToStream<StructureState, QString>(
        listeners(), m_structure->stream(),
        [this](const QString &floorId) {
            // The floor shown at construction is not converted twice.
            if (std::exchange(m_floorShownAtStart, std::nullopt) != floorId) {
                updateRooms(floorId);
            }
        },
        [](const StructureState &state) { return state.floorId; });
    core::listenToStream<core::IdMapUpdate<domain::Building>>(
        listeners(), m_buildings->stream(),
        [this](const core::IdMapUpdate<domain::Building> &update) {
            const QString floorId = m_structure->floorId();
            const std::optional<domain::Building> building =
                m_buildings->getStructure<domain::Building>(floorId);
            // The building is looked up anew at each report; the one last
            // seen stands in for a building that has just been removed.
            const QString buildingId = building ? building->id() : m_buildingId;
            if (buildingId.isEmpty()
                || !update.isAffectingAny(core::OrderedSet<QString>{buildingId})) {
                return;
            }
            // Cleared once the building is gone. With m_buildingId "b1" and no building found, the
            // update naming b1 passes the test above, empties the rooms and leaves no id for later
            // updates to match.
            m_buildingId = building ? building->id() : QString();
            onRooms(roomsOfFloor(building, floorId));
        });
    core::listenToStream<core::IdMapUpdate<domain::Group>>(
        listeners(), m_groupRepository->updateStream(),
        [this](const core::IdMapUpdate<domain::Group> &update) {
            bool changed = false;
            for (const QString &id : update.deleted()) {
                // The removal stands first in the expression: with `changed` in front, the short
                // circuit would skip removing the second and later deleted groups.
                changed = m_groups.remove(id) || changed;
            }
            for (const domain::Group &group : update.updated()) {
                const FloorPlanGroup next = createGroup(group);
                const FloorPlanGroup *current = m_groups.find(group.id());
                // An update that leaves the converted group equal to the stored one is dropped, so
                // it does not rebuild the rooms or start another error check.
                if (current == nullptr || !(*current == next)) {
                    m_groups.set(group.id(), next);
                    changed = true;
                }
            }
            if (changed) {
                updateRooms(m_structure->floorId());
            }
        });
    // A floor chosen before the first floor-plan view asked for this service
    // shows at once, not only when the shared structure state next changes
    // (a fitted plan may share nothing new).
    const QString floorId = m_structure->floorId();
    if (!floorId.isEmpty()) {
        // Good for one report, since the listener empties it with the exchange. After a start on
        // "f1", a first report of "f1" is skipped; a later "f2" and a return to "f1" both update
        // the rooms.
        m_floorShownAtStart = floorId;
        updateRooms(floorId);
    }
}

LoggedInFloorPlanService::~LoggedInFloorPlanService()
{
    // The subscriptions call back into this object: end them first.
    listeners().dispose();
}

// A group without a newOnState counts as off. The group's id goes to the palette lookup along with
// its colour.
FloorPlanGroup LoggedInFloorPlanService::createGroup(const domain::Group &group)
{
    const std::optional<domain::OnState> onState = group.lightParameter().newOnState;
    return FloorPlanGroup{group.id(), onState && onState->isOn,
                          QvGroupColors::paletteColor(group.color(), group.id()).rgba(),
                          group.deviceIds()};
}

void LoggedInFloorPlanService::updateRooms(const QString &floorId)
{
    std::vector<domain::Room> rooms;
    if (!floorId.isEmpty()) {
        rooms = m_buildings->getRoomsOf(floorId).toVector();
    }
    const std::optional<domain::Building> building =
        m_buildings->getStructure<domain::Building>(floorId);
    // Recorded on this path too, so that the building listener can still recognise the removal of
    // a building for which no update came in before.
    m_buildingId = building ? building->id() : QString();
    onRooms(rooms);
}

void LoggedInFloorPlanService::onRooms(const std::vector<domain::Room> &rooms)
{
    setRooms(rooms);
    // Not awaited: the rooms are set first and the fault marks follow when the physical devices
    // have been read.
    core::detach(checkForErrors(), QStringLiteral("Floor-plan error check"));
}

// Walks the repository's devices rather than the placed ids, so a placed id with no known device
// yields no entry. hasError is not set here; checkForErrors fills it in.
FloorPlanDeviceMap LoggedInFloorPlanService::devicesAt(const FloorPlanPositionMap &positions) const
{
    core::OrderedSet<QString> placed;
    for (const auto &[id, position] : positions) {
        placed.insertAll(position.devices);
    }
    FloorPlanDeviceMap devices;
    for (const domain::AnyLogicalDevice &device : m_logicalDevices->state()) {
        if (!placed.contains(device.id())) {
            continue;
        }
        // A sensor shares the groups of every input of its physical device.
        const core::OrderedSet<QString> lookUp =
            device.is<domain::BasicSensor>()
                ? m_physicalDevices->getAllLogicalIdsFromPhysicalSensorByLogicalIds(device.id())
                : core::OrderedSet<QString>{device.id()};
        FloorPlanDevice planDevice;
        planDevice.id = device.id();
        for (const domain::Group &group : m_groupRepository->getByDeviceIds(lookUp)) {
            planDevice.groups.insert(group.id());
        }
        if (const auto *light = device.as<domain::Light>()) {
            planDevice.lightType = light->type();
        }
        // The key is copied out first, because the move in the next call may empty planDevice.id
        // before it is used as the key.
        const QString deviceId = planDevice.id;
        devices.set(deviceId, std::move(planDevice));
    }
    return devices;
}

FloorPlanGroupMap LoggedInFloorPlanService::groupsOf(const FloorPlanDeviceMap &devices) const
{
    FloorPlanGroupMap groups;
    for (const auto &[id, device] : devices) {
        for (const QString &groupId : device.groups) {
            // A group that devices share is stored once under its id; an id not in m_groups is
            // passed over.
            if (const FloorPlanGroup *group = m_groups.find(groupId)) {
                groups.set(groupId, *group);
            }
        }
    }
    return groups;
}

QCoro::Task<> LoggedInFloorPlanService::checkForErrors()
{
    // Taken before the first suspension: the service may be destroyed while the list is read, and
    // members, state() included, must not be touched after that.
    auto alive = m_lifetime.token();
    auto reading = m_physicalDevices->findAll();
    const core::OrderedSet<domain::AnyPhysicalDevice> all = co_await reading;
    if (!alive) {
        co_return;
    }
    core::OrderedSet<QString> faulty;
    for (const domain::AnyPhysicalDevice &device : all) {
        if (device->status() != domain::DeviceStatus::ok) {
            // One faulty physical device marks each of its logical devices.
            faulty.insertAll(device->logicalDeviceIds());
        }
    }
    // The floor may have changed while the list was read: mark the current one.
    const FloorPlanRooms current = state();
    if (current.devices().isEmpty()) {
        co_return;
    }
    FloorPlanDeviceMap devices;
    for (const auto &[id, device] : current.devices()) {
        FloorPlanDevice marked = device;
        // Assigned in both directions, so a device that has recovered loses its earlier mark.
        marked.hasError = faulty.contains(id);
        devices.set(id, std::move(marked));
    }
    updateState(current.copyWithDevices(std::move(devices)));
}

} // namespace orbilume::application
