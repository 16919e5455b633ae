/*
 * Keeps one state in step with two sources, the building repository and the room-group relations:
 * an update from either rebuilds the whole state from both. Most edits share one path: the method
 * captures its arguments by value in a function from the old building to the new one and awaits
 * updateBuilding, which hands it to the repository. Creating and deleting a whole building call
 * the repository directly. The create methods first raise addingNewEntity, which stays up until
 * the next rebuild. Building names and a room's group ids are looked up in the published state, so
 * they are as current as the last rebuild.
 */
#include "building_structure_overview_cubit.h"

#include "core/stream_listeners.h"
#include "core/uuid_service.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/building_repository.h"
#include "domain/building_structure/structure_group_relations.h"
#include "domain/groups/group_repository.h"

namespace orbilume::application {

namespace {

/// Structure names are checked (up to 40 characters) by the naming dialog;
/// here they are only trimmed.
domain::Name structureName(const QString &text)
{
    return domain::Name::withoutValidation(text.trimmed());
}

} // namespace

BuildingStructureOverviewCubit::BuildingStructureOverviewCubit(
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<domain::GroupRepository> groups,
    std::shared_ptr<domain::BuildingFactory> factory,
    std::shared_ptr<domain::StructureGroupRelations> relations,
    std::shared_ptr<const core::UuidService> uuids, std::function<bool()> isPremium)
    : core::StateHolder<BuildingStructureOverviewState>(BuildingStructureOverviewState())
    , m_buildings(std::move(buildings))
    , m_groups(std::move(groups))
    , m_factory(std::move(factory))
    , m_relations(std::move(relations))
    , m_uuids(std::move(uuids))
    , m_isPremium(std::move(isPremium))
{
    // The update's content is not used; it only signals that the state must be read again.
    core::listenToStream<core::IdMapUpdate<domain::Building>>(
        listeners(), m_buildings->stream(),
        [this](const core::IdMapUpdate<domain::Building> &) { onUpdate(); });
    core::listenToStream<core::IdMapUpdate<domain::RoomGroupsRelation>>(
        listeners(), m_relations->stream(),
        [this](const core::IdMapUpdate<domain::RoomGroupsRelation> &) { onUpdate(); });
    // Fills the state at once, without waiting for a first update. The members it reads are
    // already set by the initializer list.
    onUpdate();
}

BuildingStructureOverviewCubit::~BuildingStructureOverviewCubit()
{
    // The callbacks capture this and read m_buildings and m_relations, so they are cut off here,
    // while those members still exist.
    listeners().dispose();
}

void BuildingStructureOverviewCubit::onUpdate()
{
    // The final false ends the adding phase begun by startAdding, whichever source caused the
    // update.
    emit(BuildingStructureOverviewState{domain::Building::sortedByName(m_buildings->values()),
                                        m_relations->roomIdToGroupIds(), false});
}

void BuildingStructureOverviewCubit::startAdding()
{
    // Works on a copy of the current state, so the buildings and groups stay on show while the new
    // entry is being written.
    BuildingStructureOverviewState next = state();
    next.addingNewEntity = true;
    emit(std::move(next));
}

QCoro::Task<> BuildingStructureOverviewCubit::updateBuilding(
    QString id, std::function<domain::Building(const domain::Building &)> change)
{
    // The id may be that of a building, or of a floor or room inside it. An exception from the
    // write passes through the await to the caller.
    auto updating = m_buildings->handleUpdate(std::move(id), std::move(change));
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::createBuilding(QString name)
{
    startAdding();
    auto creating = m_buildings->create(m_factory->createBuilding(name));
    co_await creating;
}

QCoro::Task<> BuildingStructureOverviewCubit::createFloor(QString name, QString buildingId)
{
    startAdding();
    // Made outside the change, so the function adds this same floor however often it is called.
    const domain::Floor floor = m_factory->createFloor(name);
    auto updating = updateBuilding(
        std::move(buildingId), [floor](const domain::Building &b) { return b.addFloor(floor); });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::createRoom(QString name, QString floorId)
{
    startAdding();
    const domain::Room room = m_factory->createRoom(name);
    // floorId serves twice: it finds the building and, inside the change, the floor. It is copied,
    // not moved, because the order in which arguments are evaluated is unspecified and a move
    // could empty it before the lambda captures it.
    auto updating = updateBuilding(floorId, [floorId, room](const domain::Building &b) {
        return b.addRooms(floorId, {room});
    });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::renameBuilding(QString buildingId, QString name)
{
    const domain::Name renamed = structureName(name);
    // Rebuilds the building with all its other fields carried over; one that is left out here
    // would be lost by the rename.
    auto updating = updateBuilding(std::move(buildingId), [renamed](const domain::Building &b) {
        return domain::Building(b.id(), b.number(), renamed, b.author(), b.description(),
                                b.floors());
    });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::renameFloor(QString floorId, QString name)
{
    const domain::Name renamed = structureName(name);
    auto updating = updateBuilding(floorId, [floorId, renamed](const domain::Building &b) {
        return b.renameFloor(floorId, renamed);
    });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::renameRoom(QString roomId, QString name)
{
    const domain::Name renamed = structureName(name);
    auto updating = updateBuilding(roomId, [roomId, renamed](const domain::Building &b) {
        return b.renameRoom(roomId, renamed);
    });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::deleteBuilding(QString buildingId)
{
    // Removing a whole building cannot be expressed as a change from one building to another, so
    // this does not go through updateBuilding.
    auto deleting = m_buildings->delete_(std::move(buildingId));
    co_await deleting;
}

QCoro::Task<> BuildingStructureOverviewCubit::deleteFloor(QString floorId)
{
    auto updating = updateBuilding(
        floorId, [floorId](const domain::Building &b) { return b.deleteFloor(floorId); });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::deleteRoom(QString roomId)
{
    auto updating = updateBuilding(
        roomId, [roomId](const domain::Building &b) { return b.deleteRoom(roomId); });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::moveFloor(QString id, qsizetype oldIndex,
                                                        qsizetype newIndex)
{
    // The indices are applied to the building the repository passes in when the change runs, not
    // to the one in the published state.
    auto updating = updateBuilding(std::move(id), [oldIndex, newIndex](const domain::Building &b) {
        return b.moveFloor(oldIndex, newIndex);
    });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::moveRoom(QString id, qsizetype oldRoomIndex,
                                                       qsizetype oldFloorIndex,
                                                       qsizetype newRoomIndex,
                                                       qsizetype newFloorIndex)
{
    auto updating = updateBuilding(std::move(id), [=](const domain::Building &b) {
        // The order is room before floor, old before new. All four share one type, so the compiler
        // would not notice a swap. Example: 2, 0, 1, 3 takes the room at index 2 of floor 0 to
        // index 1 of floor 3.
        return b.moveRoom(oldRoomIndex, oldFloorIndex, newRoomIndex, newFloorIndex);
    });
    co_await updating;
}

QCoro::Task<> BuildingStructureOverviewCubit::duplicateFloor(QString floorId)
{
    // Drawn once, outside the change, so the copy has the same id however often the function is
    // called.
    const QString copyId = m_uuids->getId();
    auto updating = updateBuilding(floorId, [floorId, copyId](const domain::Building &b) {
        return b.duplicateFloor(floorId, copyId);
    });
    co_await updating;
}

core::OrderedSet<domain::Group>
BuildingStructureOverviewCubit::getGroups(const QString &roomId) const
{
    // The ids come from the published state, the groups themselves from the repository at the time
    // of the call. A room missing from the map gives an empty set.
    const core::OrderedSet<QString> *ids = state().roomGroupMap.find(roomId);
    return ids != nullptr ? m_groups->getByIds(*ids) : core::OrderedSet<domain::Group>();
}

core::OrderedSet<QString>
BuildingStructureOverviewCubit::getExistingNames(StructureEntityType type,
                                                 const std::optional<QString> &currentName) const
{
    core::OrderedSet<QString> names;
    // For a building currentName is ignored, and its own name is among the results. Example: with
    // buildings A and B, renaming A yields A and B, while renaming a floor called Attic yields
    // only Attic, and a new floor without a current name yields nothing.
    if (type == StructureEntityType::building) {
        for (const domain::Building &building : state().buildings) {
            names.insert(building.name().text());
        }
    } else if (currentName) {
        names.insert(*currentName);
    }
    return names;
}

} // namespace orbilume::application
