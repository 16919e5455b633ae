#pragma once

#include "structure_filter_state.h"

#include "application/devices/get_lights_state.h"
#include "core/state_holder.h"
#include "domain/devices/physical_device.h"
#include "domain/groups/group.h"
#include "domain/schedules/schedule.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbilume::domain {
class BuildingRepository;
class Floor;
class LightSceneRepository;
class StructureGroupRelations;
} // namespace orbilume::domain

namespace orbilume::application {

class StructureNotifier;

/// Narrows the session's pages to one floor or room: the groups, devices,
/// scenes, scene groups and schedules of its rooms pass, the rest is
/// filtered out. It also chooses between floor plan and list, and on a
/// premium gateway shows the first floor with geometry once after login.
/// It reads the building repository, the room-to-groups relations and the
/// scenes, and drives the shared `StructureNotifier`; it writes nothing.
///
/// One instance serves a whole session. Its asynchronous operations are not
/// serialised: the last to finish decides the state.
class StructureFilterCubit : public core::StateHolder<StructureFilterState>
{
public:
    /// `isPremium` answers whether the connected gateway has the premium
    /// feature; it is asked afresh at every test.
    StructureFilterCubit(std::shared_ptr<domain::BuildingRepository> buildings,
                         std::shared_ptr<domain::StructureGroupRelations> relations,
                         std::shared_ptr<StructureNotifier> structure,
                         std::shared_ptr<domain::LightSceneRepository> scenes,
                         std::function<bool()> isPremium);
    ~StructureFilterCubit() override;

    /// Selects a floor or a room (its rooms: the room, or all rooms of the
    /// floor). `hasGeometry` replaces `structureHasGeometry` when given.
    QCoro::Task<> selectStructure(QString id, std::optional<bool> hasGeometry = std::nullopt);
    void resetFilter(std::optional<bool> hasGeometry = std::nullopt);
    /// The list/floor-plan toggle. Turning the floor plan on without a
    /// selection that has geometry selects the first floor with geometry.
    QCoro::Task<> isFloorPlanVisible(bool visible);

    bool shouldShowViewToggle() const;
    bool showingFloorPlan() const;
    /// The selected floor, or the floor holding the selected room.
    QString selectedFloorName() const;
    QString selectedStructureName() const;

    core::OrderedSet<domain::Group>
    filterGroups(const core::OrderedSet<domain::Group> &groups) const;
    core::OrderedSet<domain::AnyPhysicalDevice>
    filterPhysicalDevices(const core::OrderedSet<domain::AnyPhysicalDevice> &devices) const;
    /// The filter's own scenes while it is active, whatever the input.
    core::OrderedSet<domain::LightScene>
    filterLightScenes(const core::OrderedSet<domain::LightScene> &scenes) const;
    core::OrderedSet<domain::SceneGroup>
    filterSceneGroups(const core::OrderedSet<domain::SceneGroup> &sceneGroups) const;
    std::vector<domain::Schedule>
    filterSchedules(const std::vector<domain::Schedule> &schedules) const;

    /// The loaded light lists with only the lights placed in the selection,
    /// each of the four sets filtered.
    GetLightsLoaded filterLightsState(const GetLightsLoaded &lights) const;

    /// Group-list entries in input order; `groupOf` answers an entry's group
    /// (a pointer, nullptr while it has none). Entries without a group drop
    /// out while the filter is active.
    template<typename Entry, typename GroupOf>
    std::vector<Entry> filterGroupStates(const std::vector<Entry> &entries, GroupOf groupOf) const
    {
        if (!state().filterActive) {
            return entries;
        }
        std::vector<Entry> kept;
        for (const Entry &entry : entries) {
            const domain::Group *group = groupOf(entry);
            if (group != nullptr && state().filteredGroups.contains(group->id())) {
                kept.push_back(entry);
            }
        }
        return kept;
    }

    /// Scene-list entries without the scenes of schedules and threshold
    /// switches; while the filter is active only those using a filtered
    /// group, then the scene groups bundling a filtered scene.
    /// `sceneOf` answers an entry's scene.
    template<typename Entry, typename SceneOf>
    core::OrderedSet<Entry> filterSceneStates(const core::OrderedSet<Entry> &entries,
                                              SceneOf sceneOf) const
    {
        core::OrderedSet<Entry> kept;
        for (const Entry &entry : entries) {
            const domain::LightScene &scene = sceneOf(entry);
            if (isListedScene(scene) && (!state().filterActive || usesFilteredGroup(scene))) {
                kept.insert(entry);
            }
        }
        if (state().filterActive) {
            for (const Entry &entry : entries) {
                if (bundlesFilteredScene(sceneOf(entry))) {
                    kept.insert(entry);
                }
            }
        }
        return kept;
    }

private:
    static bool isListedScene(const domain::LightScene &scene);
    bool usesFilteredGroup(const domain::LightScene &scene) const;
    /// A scene group one of whose scenes is among the filtered scenes.
    bool bundlesFilteredScene(const domain::LightScene &scene) const;

    void checkOrbilumeSystem();
    QCoro::Task<> onUpdate();
    QCoro::Task<bool> showInitialFloorPlan(bool hasGeometry);
    QCoro::Task<> updateStructure(QString structureId, core::OrderedSet<domain::Room> rooms,
                                  std::optional<bool> hasGeometry);
    QCoro::Task<> onFloorPlanModeUpdate(bool isFloorPlanMode);
    bool anyBuildingHasGeometry() const;
    std::optional<domain::Floor> firstFloorWithGeometry() const;

    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::StructureGroupRelations> m_relations;
    std::shared_ptr<StructureNotifier> m_structure;
    std::shared_ptr<domain::LightSceneRepository> m_scenes;
    std::function<bool()> m_isPremium;
};

} // namespace orbilume::application
