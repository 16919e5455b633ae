#pragma once

#include "reactive_rest_api.h"

#include "core/ordered_set.h"
#include "infrastructure/rest_api/dto/structure_dto.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace orbilume::infrastructure {

/// The building structures under "rest/devices/structures": a store of
/// projects. Floor, room and device-position edits are built as batch
/// messages (sending nothing) and sent together by `requestProjectUpdate`;
/// updates of a project or a floor carry no children, a room is written
/// whole with its device positions.
class StructureRestApi final : public ReactiveRestApi<dto::Project>
{
public:
    explicit StructureRestApi(std::shared_ptr<IRestCaller> restCaller);

    BatchedRequest createFloor(const QString &projectId, const dto::Floor &floor) const;
    /// A PUT of the floor without "rooms".
    BatchedRequest updateFloor(const QString &projectId, const dto::Floor &floor) const;
    BatchedRequest deleteFloor(const QString &projectId, const QString &floorId) const;
    BatchedRequest createRoom(const QString &projectId, const QString &floorId,
                              const dto::Room &room) const;
    BatchedRequest updateRoom(const QString &projectId, const QString &floorId,
                              const dto::Room &room) const;
    BatchedRequest deleteRoom(const QString &projectId, const QString &floorId,
                              const QString &roomId) const;
    /// A DELETE of the room with the parameter "devicePositionId".
    BatchedRequest deleteDevicePosition(const QString &projectId, const QString &floorId,
                                        const QString &roomId,
                                        const QString &devicePositionId) const;
    /// A PUT of the project without "floors".
    BatchedRequest updateProject(const dto::Project &project) const;

    /// Sends the messages as one batch, then reads the projects again in
    /// one batch, so that the store holds them as the gateway now has them.
    QCoro::Task<> requestProjectUpdate(core::OrderedSet<QString> projectIds,
                                       QList<BatchedRequest> messages);

    /// Initialises the store from the project list under the base path; an
    /// absent or empty entry leaves the store as it is.
    Commit readShowChildren(const ShowChildrenMap &map) override;

protected:
    QCoro::Task<std::vector<dto::Project>> requestReadAll() override;

private:
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
