/*
 * Builds the requests that change projects, floors and rooms, and reads projects back for the
 * cache. The create, update and delete methods only return a `BatchedRequest`;
 * `requestProjectUpdate` takes such requests, processes them and then reads the affected projects
 * again. The id lists go from the outside in: project, floor, room.
 */
#include "structure_rest_api.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

std::vector<dto::Project> projectsOf(const dto::ProjectList &list)
{
    return std::vector<dto::Project>(list.projects().begin(), list.projects().end());
}

} // namespace

StructureRestApi::StructureRestApi(std::shared_ptr<IRestCaller> restCaller)
    : ReactiveRestApi(paths::uri(paths::kStructures), &dto::Project::fromJson,
                      std::move(restCaller))
{}

BatchedRequest StructureRestApi::createFloor(const QString &projectId,
                                             const dto::Floor &floor) const
{
    // The path ends at the parent project; the floor itself travels in the body.
    return batchCreate(std::nullopt, {projectId}, floor.toJson());
}

BatchedRequest StructureRestApi::updateFloor(const QString &projectId,
                                             const dto::Floor &floor) const
{
    // The rooms stay out of the body; changes to them have requests of their own.
    return batchUpdate({projectId, floor.id()}, std::nullopt, floor.withoutRooms().toJson());
}

BatchedRequest StructureRestApi::deleteFloor(const QString &projectId, const QString &floorId) const
{
    return batchDelete({projectId, floorId});
}

BatchedRequest StructureRestApi::createRoom(const QString &projectId, const QString &floorId,
                                            const dto::Room &room) const
{
    return batchCreate(std::nullopt, {projectId, floorId}, room.toJson());
}

BatchedRequest StructureRestApi::updateRoom(const QString &projectId, const QString &floorId,
                                            const dto::Room &room) const
{
    return batchUpdate({projectId, floorId, room.id()}, std::nullopt, room.toJson());
}

BatchedRequest StructureRestApi::deleteRoom(const QString &projectId, const QString &floorId,
                                            const QString &roomId) const
{
    return batchDelete({projectId, floorId, roomId});
}

BatchedRequest StructureRestApi::deleteDevicePosition(const QString &projectId,
                                                      const QString &floorId, const QString &roomId,
                                                      const QString &devicePositionId) const
{
    // The path ends at the room, and the position to delete is named in the JSON object beside it.
    return batchDelete({projectId, floorId, roomId},
                       Json{{"devicePositionId", devicePositionId.toStdString()}});
}

BatchedRequest StructureRestApi::updateProject(const dto::Project &project) const
{
    return batchUpdate({project.id()}, std::nullopt, project.withoutFloors().toJson());
}

QCoro::Task<> StructureRestApi::requestProjectUpdate(core::OrderedSet<QString> projectIds,
                                                     QList<BatchedRequest> messages)
{
    auto alive = m_lifetime.token();
    auto processing = processBatched(std::move(messages));
    co_await processing;
    // The object may have been released during the wait, so the token is checked before `readMany`
    // uses it.
    alive.ensure();
    // Reading must follow the batch, or it could fetch the projects as they were before the
    // changes.
    auto reading = readMany(std::move(projectIds));
    co_await reading;
}

ICachableApi::Commit StructureRestApi::readShowChildren(const ShowChildrenMap &map)
{
    const std::optional<Json> entry = map.find(basePath());
    // Without an entry, or with an empty one, the commit does nothing and `init` is not called.
    if (!entry || entry->empty()) {
        return [] {};
    }
    // The capture parses the projects now, during the read, so a parse failure surfaces here and
    // the commit is left with `init` alone. It holds a bare `this`, so the API must live until the
    // commit has run.
    return [this, objects = projectsOf(dto::ProjectList::fromJson(*entry))] { init(objects); };
}

QCoro::Task<std::vector<dto::Project>> StructureRestApi::requestReadAll()
{
    auto reading = endpoint().read<dto::ProjectList>(basePath());
    const dto::ProjectList list = co_await reading;
    co_return projectsOf(list);
}

} // namespace orbilume::infrastructure
