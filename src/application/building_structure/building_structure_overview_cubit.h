#pragma once

#include "building_structure_overview_state.h"

#include "core/state_holder.h"
#include "domain/groups/group.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::core {
class UuidService;
}
namespace orbilume::domain {
class BuildingFactory;
class BuildingRepository;
class GroupRepository;
class StructureGroupRelations;
} // namespace orbilume::domain

namespace orbilume::application {

/// The structures tab's tree of buildings, floors and rooms and every edit
/// of it. An edit is one change of a whole building handed to the building
/// repository, which writes it and publishes the change; the state is then
/// re-read from the repository, never patched here. Failures of the writes
/// reach the caller as the repository's `DomainErrorException`.
class BuildingStructureOverviewCubit : public core::StateHolder<BuildingStructureOverviewState>
{
public:
    BuildingStructureOverviewCubit(std::shared_ptr<domain::BuildingRepository> buildings,
                                   std::shared_ptr<domain::GroupRepository> groups,
                                   std::shared_ptr<domain::BuildingFactory> factory,
                                   std::shared_ptr<domain::StructureGroupRelations> relations,
                                   std::shared_ptr<const core::UuidService> uuids,
                                   std::function<bool()> isPremium);
    ~BuildingStructureOverviewCubit() override;

    QCoro::Task<> createBuilding(QString name);
    QCoro::Task<> createFloor(QString name, QString buildingId);
    QCoro::Task<> createRoom(QString name, QString floorId);
    QCoro::Task<> renameBuilding(QString buildingId, QString name);
    QCoro::Task<> renameFloor(QString floorId, QString name);
    QCoro::Task<> renameRoom(QString roomId, QString name);
    QCoro::Task<> deleteBuilding(QString buildingId);
    QCoro::Task<> deleteFloor(QString floorId);
    QCoro::Task<> deleteRoom(QString roomId);
    QCoro::Task<> moveFloor(QString id, qsizetype oldIndex, qsizetype newIndex);
    QCoro::Task<> moveRoom(QString id, qsizetype oldRoomIndex, qsizetype oldFloorIndex,
                           qsizetype newRoomIndex, qsizetype newFloorIndex);
    QCoro::Task<> duplicateFloor(QString floorId);

    /// The groups acting in the room; none for a room without groups.
    core::OrderedSet<domain::Group> getGroups(const QString &roomId) const;
    /// The names the naming dialog refuses: every building name for a
    /// building; for a floor or room only its own current name, if given.
    core::OrderedSet<QString>
    getExistingNames(StructureEntityType type,
                     const std::optional<QString> &currentName = std::nullopt) const;
    bool isPremium() const { return m_isPremium(); }

private:
    void onUpdate();
    void startAdding();
    /// Writes the change of the building holding `id` and waits for it.
    QCoro::Task<> updateBuilding(QString id,
                                 std::function<domain::Building(const domain::Building &)> change);

    std::shared_ptr<domain::BuildingRepository> m_buildings;
    std::shared_ptr<domain::GroupRepository> m_groups;
    std::shared_ptr<domain::BuildingFactory> m_factory;
    std::shared_ptr<domain::StructureGroupRelations> m_relations;
    std::shared_ptr<const core::UuidService> m_uuids;
    std::function<bool()> m_isPremium;
};

} // namespace orbilume::application
