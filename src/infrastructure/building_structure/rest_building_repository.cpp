/*
 * Turns changes to buildings into gateway requests by comparing each changed building with its
 * stored version, level by level. Creating and updating first send the device types of all
 * positions to the catalogue, because the converter throws on a type it cannot find there. Floors
 * and rooms are matched by id, while their place in the vector is their order, so a mere move
 * counts as a change. The requests of all changed buildings are collected in one list and handed
 * to the API together. In the other direction, the listener set up in the constructor converts the
 * API's projects into buildings.
 */
#include "rest_building_repository.h"

#include "domain/devices/device_type_info_repository.h"

#include <algorithm>

namespace orbilume::infrastructure {

namespace {

/// The index of the element with the id, or -1.
template<typename T>
qsizetype indexOfId(const std::vector<T> &elements, const QString &id)
{
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [&id](const T &element) { return element.id() == id; });
    // Signed, so that -1 can stand for "absent". With duplicate ids the first element wins.
    return found == elements.end() ? -1 : found - elements.begin();
}

} // namespace

RestBuildingRepository::RestBuildingRepository(
    std::shared_ptr<StructureRestApi> api,
    std::shared_ptr<domain::DeviceTypeInfoRepository> deviceTypeInfos,
    std::shared_ptr<BuildingProjectConverter> converter)
    : m_api(std::move(api))
    , m_deviceTypeInfos(std::move(deviceTypeInfos))
    , m_converter(std::move(converter))
{
    // Uses the members, as the parameters of the same names are already moved from. The lambda
    // holds the converter itself instead of `this`, so it does not depend on the repository's
    // lifetime.
    listenToApi(*m_api, [converter = m_converter](const dto::Project &project) {
        return std::optional<domain::Building>(converter->projectToBuilding(project));
    });
}

QCoro::Task<QString> RestBuildingRepository::requestCreate(domain::Building building)
{
    // Taken before the first suspension. The check after the await comes before the next use of a
    // member, since the repository may be released in between.
    auto alive = m_lifetime.token();
    auto ensuring = ensureDeviceTypeInfosAvailability({building});
    co_await ensuring;
    alive.ensure();
    // Without an old version the project is converted in full, floors included, so one request is
    // enough.
    auto creating = m_api->create(m_converter->buildingToProject(building));
    const dto::Project created = co_await creating;
    co_return created.id();
}

QCoro::Task<> RestBuildingRepository::requestReads(core::OrderedSet<QString> ids)
{
    auto reading = m_api->readMany(std::move(ids));
    co_await reading;
}

QCoro::Task<>
RestBuildingRepository::requestUpdates(domain::EntityChanges<domain::Building> changes)
{
    auto alive = m_lifetime.token();
    std::vector<domain::Building> changedBuildings;
    for (const auto &change : changes) {
        // Only the new versions matter for the catalogue: positions that vanished are deleted by
        // id and never converted.
        changedBuildings.push_back(change.second);
    }
    auto ensuring = ensureDeviceTypeInfosAvailability(changedBuildings);
    co_await ensuring;
    alive.ensure();
    QList<BatchedRequest> messages;
    core::OrderedSet<QString> projectIds;
    for (const auto &[stored, changed] : changes) {
        messages.append(updateRequests(stored, changed));
        // Inserted even when the comparison yielded no request, so the API learns of every project
        // in the change set.
        projectIds.insert(changed.id());
    }
    auto updating = m_api->requestProjectUpdate(std::move(projectIds), std::move(messages));
    co_await updating;
}

QCoro::Task<> RestBuildingRepository::requestDeletes(core::OrderedSet<QString> ids)
{
    auto deleting = m_api->deleteMany(std::move(ids));
    co_await deleting;
}

QCoro::Task<>
RestBuildingRepository::ensureDeviceTypeInfosAvailability(std::vector<domain::Building> buildings)
{
    core::OrderedSet<domain::DeviceTypeInfo> infos;
    for (const domain::Building &building : buildings) {
        for (const domain::DevicePosition &position : building.devicePositions()) {
            // The set merges equal entries: three positions with the same info add one device
            // type.
            infos.insert(position.info());
        }
    }
    auto creating = m_deviceTypeInfos->sendCreateAll(infos.toVector());
    co_await creating;
}

QList<BatchedRequest> RestBuildingRepository::updateRequests(const domain::Building &stored,
                                                             const domain::Building &changed) const
{
    QList<BatchedRequest> messages;
    const QString projectId = changed.id();
    if (!changed.isShallowEqualTo(stored)) {
        messages.append(m_api->updateProject(m_converter->buildingToProject(changed, stored)));
    }
    const std::vector<domain::Floor> &floors = changed.floors();
    for (qsizetype i = 0; i < qsizetype(floors.size()); ++i) {
        const domain::Floor &floor = floors[i];
        // Example: stored floors A, B, C and changed floors C, A, D give an update of C (2 to 0),
        // an update of A (0 to 1), a creation of D at 2 and finally a deletion of B.
        const qsizetype storedIndex = indexOfId(stored.floors(), floor.id());
        if (storedIndex < 0) {
            messages.append(m_api->createFloor(projectId, m_converter->floorToDto(int(i), floor)));
            // The full floor carries its rooms along, so no room requests may follow for it.
            continue;
        }
        const domain::Floor &old = stored.floors()[storedIndex];
        // The index is sent as the sortIndex, so a floor whose own values are equal still needs an
        // update after a move. Removing the first of three floors therefore updates the other two.
        if (!floor.isShallowEqualTo(old) || storedIndex != i) {
            messages.append(
                m_api->updateFloor(projectId, m_converter->floorToDto(int(i), floor, old)));
        }
        // Runs even when the floor itself needs no update, because its rooms are compared on their
        // own.
        messages.append(roomRequests(projectId, old, floor));
    }
    for (const domain::Floor &old : stored.floors()) {
        if (indexOfId(floors, old.id()) < 0) {
            messages.append(m_api->deleteFloor(projectId, old.id()));
        }
    }
    return messages;
}

QList<BatchedRequest> RestBuildingRepository::roomRequests(const QString &projectId,
                                                           const domain::Floor &stored,
                                                           const domain::Floor &changed) const
{
    QList<BatchedRequest> messages;
    const QString floorId = changed.id();
    const std::vector<domain::Room> &rooms = changed.rooms();
    for (qsizetype j = 0; j < qsizetype(rooms.size()); ++j) {
        const domain::Room &room = rooms[j];
        // The search covers only this floor's stored rooms. A room moved over from another floor
        // counts as new here and as gone there.
        const qsizetype storedIndex = indexOfId(stored.rooms(), room.id());
        if (storedIndex < 0) {
            messages.append(
                m_api->createRoom(projectId, floorId, m_converter->roomToDto(int(j), room)));
            continue;
        }
        const domain::Room &old = stored.rooms()[storedIndex];
        if (!room.isShallowEqualTo(old) || storedIndex != j) {
            messages.append(
                m_api->updateRoom(projectId, floorId, m_converter->roomToDto(int(j), room, old)));
        }
        // Positions that disappeared from a surviving room need a deletion each. Those of a room
        // that is gone are not listed, as the loop below deletes the room as a whole.
        for (const domain::DevicePosition &position : old.devicePositions()) {
            if (!room.getDevicePosition(position.id())) {
                messages.append(
                    m_api->deleteDevicePosition(projectId, floorId, room.id(), position.id()));
            }
        }
    }
    for (const domain::Room &old : stored.rooms()) {
        if (indexOfId(rooms, old.id()) < 0) {
            messages.append(m_api->deleteRoom(projectId, floorId, old.id()));
        }
    }
    return messages;
}

} // namespace orbilume::infrastructure
