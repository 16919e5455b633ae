#pragma once

#include "structure_entity_state.h"

#include "core/factory_params.h"
#include "core/state_holder.h"
#include "domain/building_structure/building.h"
#include "domain/structure_import/import_result.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::application {

/// The review of an imported drawing: the imported building (one floor),
/// the existing building of the same name, and the rooms ticked for upload.
/// What follows from the drawing and the target alone (which floor already
/// exists, which rooms it holds unchanged, which have a namesake) is worked
/// out once and shared by every later state, so ticking a room of a plan of
/// thousands costs one pass over its rooms.
class BuildingStructureCustomizationState
{
public:
    /// Every room of the imported floor ticked.
    static BuildingStructureCustomizationState
    newImport(std::shared_ptr<const domain::ImportResult> result,
              std::shared_ptr<const domain::Building> building,
              std::optional<domain::Building> target);

    const domain::ImportResult &result() const { return *m_review->result; }
    /// The drawing itself, for views that keep it (the import status).
    std::shared_ptr<const domain::ImportResult> sharedResult() const { return m_review->result; }
    const domain::Building &building() const { return *m_review->building; }
    /// The existing building of the imported building's name.
    const std::optional<domain::Building> &target() const { return m_review->target; }
    const core::OrderedSet<QString> &selectedRoomIds() const { return m_selectedRoomIds; }
    BuildingStructureCustomizationState withSelectedRoomIds(core::OrderedSet<QString> ids) const;

    /// The floor of the target named like the imported floor.
    const std::optional<domain::Floor> &existingFloor() const { return m_review->existingFloor; }
    /// The imported floor without the rooms the existing floor already
    /// holds unchanged (ids aside).
    const domain::Floor &importedFloor() const;
    const core::OrderedSet<QString> &allImportedRoomIds() const { return m_review->importedIds; }
    std::vector<domain::Room> getSelectedRooms() const;
    bool anyRoomSelected() const;
    bool allRoomsSelected() const;
    /// The floor and its rooms, with badges (new or updated) and check boxes.
    std::vector<StructureEntityState> entryStates() const;
    /// What the upload writes: the imported building with the ticked rooms,
    /// or the target with the ticked rooms merged into its floor of that name
    /// (a namesake keeps its id and takes the imported content), or the
    /// target with a new floor of the ticked rooms.
    domain::Building getBuildingToUpload() const;

    /// The same drawing, equal buildings and targets, the same ticks.
    bool operator==(const BuildingStructureCustomizationState &other) const;

private:
    struct Review
    {
        std::shared_ptr<const domain::ImportResult> result;
        std::shared_ptr<const domain::Building> building;
        std::optional<domain::Building> target;
        std::optional<domain::Floor> existingFloor;
        /// The imported floor without its unchanged rooms; none when the
        /// building's floor is taken whole (there is no existing floor).
        std::optional<domain::Floor> changedFloor;
        core::OrderedSet<QString> importedIds;
        /// Names of imported rooms that replace a room of the existing floor.
        core::OrderedSet<QString> updatedNames;
    };

    BuildingStructureCustomizationState(std::shared_ptr<const Review> review,
                                        core::OrderedSet<QString> selectedRoomIds);

    std::shared_ptr<const Review> m_review;
    core::OrderedSet<QString> m_selectedRoomIds;
};

/// Which imported rooms to take over, and where.
class BuildingStructureCustomizationCubit
    : public core::StateHolder<BuildingStructureCustomizationState>
{
public:
    using FactoryParams = core::FactoryParams<std::shared_ptr<const domain::ImportResult>,
                                              std::shared_ptr<const domain::Building>>;

    /// Looks the target up by the imported building's name once.
    BuildingStructureCustomizationCubit(std::shared_ptr<domain::BuildingRepository> buildings,
                                        std::shared_ptr<const domain::ImportResult> result,
                                        std::shared_ptr<const domain::Building> building);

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
