#pragma once

#include "structure_entity_state.h"

#include "domain/building_structure/building.h"
#include "domain/structure_import/import_result.h"

#include "core/state_holder.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::application {

/// The review of an imported drawing: the imported building (one floor),
/// the existing building of the same name, and the rooms ticked for upload.
struct BuildingStructureCustomizationState
{
    domain::ImportResult result;
    domain::Building building;
    core::OrderedSet<QString> selectedRoomIds;
    std::optional<domain::Building> target;

    /// The floor of the target named like the imported floor.
    std::optional<domain::Floor> existingFloor() const;
    /// The imported floor without the rooms the existing floor already
    /// holds unchanged (ids aside).
    domain::Floor importedFloor() const;
    core::OrderedSet<QString> allImportedRoomIds() const;
    std::vector<domain::Room> getSelectedRooms() const;
    bool anyRoomSelected() const { return !getSelectedRooms().empty(); }
    bool allRoomsSelected() const;
    /// The floor and its rooms, with badges (new or updated) and check boxes.
    std::vector<StructureEntityState> entryStates() const;
    /// What the upload writes: the imported building with the ticked rooms,
    /// or the target with the ticked rooms merged into its floor of that name
    /// (a namesake keeps its id and takes the imported content), or the
    /// target with a new floor of the ticked rooms.
    domain::Building getBuildingToUpload() const;

    bool operator==(const BuildingStructureCustomizationState &other) const;

private:
    std::vector<domain::Room> roomsToUpdate() const;
};

/// Which imported rooms to take over, and where.
class BuildingStructureCustomizationCubit
    : public core::StateHolder<BuildingStructureCustomizationState>
{
public:
    /// Looks the target up by the imported building's name once.
    BuildingStructureCustomizationCubit(std::shared_ptr<domain::BuildingRepository> buildings,
                                        domain::ImportResult result, domain::Building building);

    /// A room toggles itself; any other entry toggles every imported room.
    /// All of them selected: all deselected; otherwise all selected.
    void toggle(domain::StructureType type, const QString &id);
};

/// Where the upload of an imported building stands.
enum class BuildingStructureUploadState
{
    initial,
    loading,
    success,
    error,
};

/// Writes the reviewed building: an update when the repository holds its
/// id, else a new building.
class BuildingStructureUploadCubit : public core::StateHolder<BuildingStructureUploadState>
{
public:
    explicit BuildingStructureUploadCubit(std::shared_ptr<domain::BuildingRepository> buildings);

    QCoro::Task<> upload(domain::Building building);

private:
    std::shared_ptr<domain::BuildingRepository> m_buildings;
};

} // namespace orbilume::application
