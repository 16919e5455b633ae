/*
 * Keeps one selected floor or room together with the sets derived from it (rooms, group ids,
 * scenes, device ids), and the filter methods test their input against these stored sets without
 * asking the repositories again. Changes of buildings or group relations arrive by stream, run
 * onUpdate() and end in updateStructure(), which rebuilds the sets, or in resetFilter(). The
 * floor-plan mode is shared through the notifier: this class both sets it and reacts to it.
 * Coroutines started from the streams are detached, so code that resumes after a wait checks a
 * lifetime token before using the object.
 */
#include "structure_filter_cubit.h"

#include "application/building_structure/structure_notifier.h"
#include "core/detach.h"
#include "core/stream_listeners.h"
#include "domain/building_structure/building_repository.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/scenes/light_scene_repository.h"

#include <algorithm>

namespace orbilume::application {

namespace {

// False for an empty set, so a selection without rooms counts as having no geometry.
bool anyRoomHasGeometry(const core::OrderedSet<domain::Room> &rooms)
{
    return std::any_of(rooms.begin(), rooms.end(),
                       [](const domain::Room &room) { return room.hasGeometry(); });
}

} // namespace

StructureFilterCubit::StructureFilterCubit(
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<domain::StructureGroupRelations> relations,
    std::shared_ptr<StructureNotifier> structure,
    std::shared_ptr<domain::LightSceneRepository> scenes, std::function<bool()> isPremium)
    : core::StateHolder<StructureFilterState>(StructureFilterState())
    , m_buildings(std::move(buildings))
    , m_relations(std::move(relations))
    , m_structure(std::move(structure))
    , m_scenes(std::move(scenes))
    , m_isPremium(std::move(isPremium))
{
    // Has to come before the first onUpdate() below: showInitialFloorPlan() does nothing unless
    // the state already says that the floor plan is visible.
    checkOrbilumeSystem();
    core::listenToStream<core::IdMapUpdate<domain::Building>>(
        listeners(), m_buildings->stream(), [this](const core::IdMapUpdate<domain::Building> &) {
            // The content of the update is ignored; onUpdate() works out everything again from the
            // repositories.
            core::detach(onUpdate(), QStringLiteral("structure filter: building update"));
        });
    core::listenToStream<core::IdMapUpdate<domain::RoomGroupsRelation>>(
        listeners(), m_relations->stream(),
        [this](const core::IdMapUpdate<domain::RoomGroupsRelation> &) {
            core::detach(onUpdate(), QStringLiteral("structure filter: group relations"));
        });
    // The mode set by the premium check above was published before this
    // subscription existed; the first state that arrives counts as a change.
    core::listenToStream<StructureState, bool>(
        listeners(), m_structure->stream(),
        [this](const bool &mode) {
            core::detach(onFloorPlanModeUpdate(mode),
                         QStringLiteral("structure filter: floor-plan mode"));
        },
        [](const StructureState &state) { return state.isFloorPlanMode; });
    // Covers buildings that were loaded before the subscriptions existed and for which no further
    // stream event need arrive.
    core::detach(onUpdate(), QStringLiteral("structure filter: first update"));
}

StructureFilterCubit::~StructureFilterCubit()
{
    // The subscriptions call back into this object: end them first.
    listeners().dispose();
}

void StructureFilterCubit::checkOrbilumeSystem()
{
    if (!m_isPremium()) {
        return;
    }
    m_structure->setFloorPlanMode(true);
    StructureFilterState next = state();
    next.isFloorPlanVisible = true;
    emit(std::move(next));
}

QCoro::Task<> StructureFilterCubit::selectStructure(QString id, std::optional<bool> hasGeometry)
{
    // The rooms are looked up before the id is moved into the next call. The id is taken by value
    // because a coroutine can outlive the caller's string.
    core::OrderedSet<domain::Room> rooms = m_buildings->getRoomsOf(id);
    auto updating = updateStructure(std::move(id), std::move(rooms), hasGeometry);
    co_await updating;
}

// The scenes and device ids of the old selection stay in the state, but they are read only while
// filterActive is true, and updateStructure() replaces both when it sets that flag again. Without
// a value for hasGeometry the stored structureHasGeometry is kept.
void StructureFilterCubit::resetFilter(std::optional<bool> hasGeometry)
{
    m_structure->reset();
    m_structure->setFloorPlanMode(false);
    StructureFilterState next = state();
    next.filterActive = false;
    next.selectedStructureId.clear();
    next.rooms = {};
    next.filteredGroups = {};
    next.isFloorPlanVisible = false;
    if (hasGeometry) {
        next.structureHasGeometry = *hasGeometry;
    }
    emit(std::move(next));
}

QCoro::Task<> StructureFilterCubit::isFloorPlanVisible(bool visible)
{
    // Set before any selection is made, because updateStructure() reads the mode from the notifier
    // and not from this state.
    m_structure->setFloorPlanMode(visible);
    StructureFilterState next = state();
    next.isFloorPlanVisible = visible;
    emit(std::move(next));
    // Both tests are needed: onUpdate() can fill the rooms while nothing is selected, so rooms
    // with geometry alone do not prove that there is a selection to keep.
    if (!visible || (!state().selectedStructureId.isEmpty() && anyRoomHasGeometry(state().rooms))) {
        co_return;
    }
    // Without any geometry there is no floor to show; the toggle is hidden then.
    if (const std::optional<domain::Floor> floor = firstFloorWithGeometry()) {
        auto selecting = selectStructure(floor->id());
        co_await selecting;
    }
}

bool StructureFilterCubit::shouldShowViewToggle() const
{
    return m_isPremium() && state().structureHasGeometry;
}

// The visible flag alone is not enough. On a premium gateway it is set before any building has
// been examined, so it can be true while there is no geometry to draw.
bool StructureFilterCubit::showingFloorPlan() const
{
    return state().isFloorPlanVisible && shouldShowViewToggle();
}

QString StructureFilterCubit::selectedFloorName() const
{
    const std::optional<domain::Floor> floor =
        m_buildings->getFloorById(state().selectedStructureId);
    return floor ? floor->name().text() : QString();
}

// An entity counts only if its own id is the selected one. An unknown id, a building or a device
// position gives an empty name.
QString StructureFilterCubit::selectedStructureName() const
{
    const QString &id = state().selectedStructureId;
    const auto entity = m_buildings->getStructure<domain::AnyStructureEntity>(id);
    if (!entity) {
        return {};
    }
    if (const auto *floor = std::get_if<domain::Floor>(&*entity); floor && floor->id() == id) {
        return floor->name().text();
    }
    if (const auto *room = std::get_if<domain::Room>(&*entity); room && room->id() == id) {
        return room->name().text();
    }
    return {};
}

// An active filter whose rooms have no groups lets nothing pass; that differs from an inactive
// filter, which returns the input unchanged.
core::OrderedSet<domain::Group>
StructureFilterCubit::filterGroups(const core::OrderedSet<domain::Group> &groups) const
{
    if (!state().filterActive) {
        return groups;
    }
    core::OrderedSet<domain::Group> kept;
    for (const domain::Group &group : groups) {
        if (state().filteredGroups.contains(group.id())) {
            kept.insert(group);
        }
    }
    return kept;
}

core::OrderedSet<domain::AnyPhysicalDevice> StructureFilterCubit::filterPhysicalDevices(
    const core::OrderedSet<domain::AnyPhysicalDevice> &devices) const
{
    if (!state().filterActive) {
        return devices;
    }
    core::OrderedSet<domain::AnyPhysicalDevice> kept;
    // A physical device can stand for several logical ones, and one placed in the selection is
    // enough: with the logical ids a and b and only b among the filtered device ids, the device is
    // kept.
    for (const domain::AnyPhysicalDevice &device : devices) {
        const core::OrderedSet<QString> &ids = device->logicalDeviceIds();
        if (std::any_of(ids.begin(), ids.end(), [this](const QString &id) {
                return state().filteredDeviceIds.contains(id);
            })) {
            kept.insert(device);
        }
    }
    return kept;
}

core::OrderedSet<domain::LightScene>
StructureFilterCubit::filterLightScenes(const core::OrderedSet<domain::LightScene> &scenes) const
{
    return state().filterActive ? state().filteredScenes : scenes;
}

core::OrderedSet<domain::SceneGroup> StructureFilterCubit::filterSceneGroups(
    const core::OrderedSet<domain::SceneGroup> &sceneGroups) const
{
    if (!state().filterActive) {
        return sceneGroups;
    }
    core::OrderedSet<domain::SceneGroup> kept;
    for (const domain::SceneGroup &sceneGroup : sceneGroups) {
        if (bundlesFilteredScene(sceneGroup)) {
            kept.insert(sceneGroup);
        }
    }
    return kept;
}

std::vector<domain::Schedule>
StructureFilterCubit::filterSchedules(const std::vector<domain::Schedule> &schedules) const
{
    if (!state().filterActive) {
        return schedules;
    }
    // The scene ids are gathered once so that each schedule entry needs just a lookup. A schedule
    // is kept when at least one entry has a filtered scene as its output; one without entries
    // drops out.
    core::OrderedSet<QString> sceneIds;
    for (const domain::LightScene &scene : state().filteredScenes) {
        sceneIds.insert(scene.id());
    }
    std::vector<domain::Schedule> kept;
    for (const domain::Schedule &schedule : schedules) {
        const auto &entries = schedule.entries();
        if (std::any_of(entries.begin(), entries.end(), [&](const domain::ScheduleEntry &entry) {
                return sceneIds.contains(entry.output.id);
            })) {
            kept.push_back(schedule);
        }
    }
    return kept;
}

// Applied by filterSceneStates() only. The filteredScenes in the state hold what findByGroupIds()
// returned, without this test.
bool StructureFilterCubit::isListedScene(const domain::LightScene &scene)
{
    return scene.type() != domain::LightSceneType::schedule
           && scene.type() != domain::LightSceneType::threshold;
}

bool StructureFilterCubit::usesFilteredGroup(const domain::LightScene &scene) const
{
    // Held in a local so that begin() and end() belong to the same set.
    const core::OrderedSet<QString> groupIds = scene.groupIds();
    return std::any_of(groupIds.begin(), groupIds.end(),
                       [this](const QString &id) { return state().filteredGroups.contains(id); });
}

bool StructureFilterCubit::bundlesFilteredScene(const domain::LightScene &scene) const
{
    // Other scene types are turned away here, so filterSceneStates() can pass every entry through
    // this method.
    if (scene.type() != domain::LightSceneType::scenegroup) {
        return false;
    }
    const core::OrderedSet<domain::LightScene> &filtered = state().filteredScenes;
    return std::any_of(filtered.begin(), filtered.end(), [&](const domain::LightScene &member) {
        return scene.sceneIds().contains(member.id());
    });
}

// Brings the state in line with the repositories. Without any building that has children it resets
// or only records the geometry flag; otherwise it first offers the initial floor plan and, if that
// was not shown, refreshes the current selection.
QCoro::Task<> StructureFilterCubit::onUpdate()
{
    auto alive = lifetime().token();
    const bool hasGeometry = anyBuildingHasGeometry();
    const std::vector<domain::Building> buildings = m_buildings->values();
    if (std::none_of(buildings.begin(), buildings.end(),
                     [](const domain::Building &building) { return building.hasChildren(); })) {
        // Before the buildings have loaded there is nothing to reset; the
        // floor-plan choice of a premium gateway must wait for them.
        if (state().filterActive || !state().selectedStructureId.isEmpty()) {
            resetFilter(hasGeometry);
        } else {
            StructureFilterState next = state();
            next.structureHasGeometry = hasGeometry;
            emit(std::move(next));
        }
        co_return;
    }
    auto showing = showInitialFloorPlan(hasGeometry);
    const bool shown = co_await showing;
    if (!alive || shown) {
        co_return;
    }
    // Read after the wait, since the selection may have changed in the meantime.
    const QString selected = state().selectedStructureId;
    core::OrderedSet<domain::Room> rooms = m_buildings->getRoomsOf(selected);
    if (rooms.isEmpty()) {
        // Also ends a filter whose floor or room was deleted.
        resetFilter(hasGeometry);
    } else if (!state().filterActive) {
        // No filter is active, so only the rooms and the geometry flag are refreshed and the
        // notifier is left alone.
        StructureFilterState next = state();
        next.rooms = std::move(rooms);
        next.structureHasGeometry = hasGeometry;
        emit(std::move(next));
    } else {
        // Selecting the same id again picks up groups, scenes and devices that were added to or
        // removed from its rooms.
        auto updating = updateStructure(selected, std::move(rooms), hasGeometry);
        co_await updating;
    }
}

// Answers whether it selected a floor, in which case onUpdate() has nothing left to do. The
// reference to the state is used only before the wait, as a later emit may change what it refers
// to.
QCoro::Task<bool> StructureFilterCubit::showInitialFloorPlan(bool hasGeometry)
{
    const StructureFilterState &current = state();
    if (!hasGeometry || !current.isFloorPlanVisible || !current.selectedStructureId.isEmpty()
        || !current.isShowingInitialFloorPlanAfterConnect) {
        co_return false;
    }
    const std::optional<domain::Floor> floor = firstFloorWithGeometry();
    if (!floor) {
        co_return false;
    }
    // Must precede the selection: updateStructure() would otherwise find the mode off and publish
    // the floor as a list.
    m_structure->setFloorPlanMode(true);
    auto selecting = selectStructure(floor->id(), hasGeometry);
    co_await selecting;
    co_return true;
}

// Tells the notifier about the selection, collects the groups and devices of the rooms, waits for
// the matching scenes and then publishes everything in a single state, so listeners do not see a
// new selection with the old sets. The notifier is therefore ahead of this state during the wait.
QCoro::Task<> StructureFilterCubit::updateStructure(QString structureId,
                                                    core::OrderedSet<domain::Room> rooms,
                                                    std::optional<bool> hasGeometry)
{
    auto alive = lifetime().token();
    // Choosing rooms without geometry switches the mode off, even if it was on before.
    const bool floorPlanMode = anyRoomHasGeometry(rooms) && m_structure->state().isFloorPlanMode;
    const std::optional<domain::Floor> floor = m_buildings->getFloorById(structureId);
    const QString floorId = floor ? floor->id() : QString();
    // The notifier gets floor and room separately. For a floor f1 the call is (f1, empty, mode);
    // for a room r1 on that floor it is (f1, r1, mode). An id for which no floor is found is
    // passed as the room, with an empty floor.
    m_structure->update(floorId, floorId == structureId ? QString() : structureId, floorPlanMode);

    core::OrderedSet<QString> groups;
    core::OrderedSet<QString> deviceIds;
    for (const domain::Room &room : rooms) {
        // A room without a relation adds no groups but still adds its devices. Groups shared by
        // rooms appear once: {g1, g2} and {g2, g3} give {g1, g2, g3}.
        if (const std::optional<domain::RoomGroupsRelation> relation =
                m_relations->get(room.id())) {
            groups.insertAll(relation->groupIds());
        }
        deviceIds.insertAll(room.deviceIds());
    }
    auto finding = m_scenes->findByGroupIds(groups);
    const std::vector<domain::LightScene> scenes = co_await finding;
    if (!alive) {
        co_return;
    }
    // The state is copied after the wait, so that fields changed meanwhile and not set below keep
    // their newer values.
    StructureFilterState next = state();
    next.filterActive = true;
    next.selectedStructureId = std::move(structureId);
    next.rooms = std::move(rooms);
    next.filteredGroups = std::move(groups);
    next.filteredScenes = core::OrderedSet<domain::LightScene>(scenes);
    next.filteredDeviceIds = std::move(deviceIds);
    next.isFloorPlanVisible = floorPlanMode;
    if (hasGeometry) {
        next.structureHasGeometry = *hasGeometry;
    }
    // Any completed selection uses up the one automatic floor plan, including a selection made by
    // the user before it could be shown.
    next.isShowingInitialFloorPlanAfterConnect = false;
    emit(std::move(next));
}

// Turning the mode on selects the first floor with geometry. If there is none, or the mode is
// turned off, the selection stays and only the visible flag becomes false.
QCoro::Task<> StructureFilterCubit::onFloorPlanModeUpdate(bool isFloorPlanMode)
{
    auto alive = lifetime().token();
    const std::optional<domain::Floor> floor =
        isFloorPlanMode ? firstFloorWithGeometry() : std::nullopt;
    if (floor) {
        auto selecting = selectStructure(floor->id(), true);
        co_await selecting;
        if (!alive) {
            co_return;
        }
    }
    StructureFilterState next = state();
    next.isFloorPlanVisible = floor.has_value();
    emit(std::move(next));
}

bool StructureFilterCubit::anyBuildingHasGeometry() const
{
    const std::vector<domain::Building> buildings = m_buildings->values();
    return std::any_of(buildings.begin(), buildings.end(),
                       [](const domain::Building &building) { return building.hasGeometry(); });
}

std::optional<domain::Floor> StructureFilterCubit::firstFloorWithGeometry() const
{
    // The buildings in the order the filter and the structure overview list
    // them, not in the order the gateway happens to list them.
    for (const domain::Building &building : domain::Building::sortedByName(m_buildings->values())) {
        for (const domain::Floor &floor : building.floors()) {
            if (floor.hasGeometry()) {
                return floor;
            }
        }
    }
    return std::nullopt;
}

GetLightsLoaded StructureFilterCubit::filterLightsState(const GetLightsLoaded &lights) const
{
    if (!state().filterActive) {
        return lights;
    }
    // A light is matched by its own id against the device ids of the selected rooms, whereas
    // physical devices are matched through their logical ids.
    const auto placed = [this](const core::OrderedSet<domain::Light> &set) {
        core::OrderedSet<domain::Light> kept;
        for (const domain::Light &light : set) {
            if (state().filteredDeviceIds.contains(light.id())) {
                kept.insert(light);
            }
        }
        return kept;
    };
    return GetLightsLoaded{
        .tunableWhiteLights = placed(lights.tunableWhiteLights),
        .dimmableLights = placed(lights.dimmableLights),
        .onOffLights = placed(lights.onOffLights),
        .emergencyLights = placed(lights.emergencyLights),
    };
}

} // namespace orbilume::application
