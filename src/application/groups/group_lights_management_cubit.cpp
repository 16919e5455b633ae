/*
 * Moves lights through the group service and announces the start, finish or failure as update
 * states of groups. The finish has its own type, MoveLightsToGroupFinished, by which
 * GetGroupLightsCubit knows that it must reload.
 */
#include "group_lights_management_cubit.h"

#include "application/utils/group_update_states.h"
#include "domain/groups/group_service.h"

namespace orbilume::application {

using domain::Group;

GroupLightsManagementCubit::GroupLightsManagementCubit(
    std::shared_ptr<domain::GroupService> service, core::EventBus &bus)
    : UpdateStateHolder(bus)
    , m_service(std::move(service))
{}

QCoro::Task<> GroupLightsManagementCubit::moveLightsToGroup(std::optional<Group> source,
                                                            Group target,
                                                            core::OrderedSet<domain::Light> lights)
{
    if (lights.isEmpty() || isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    // Both ends of the move change their members: going from A to B marks A and B as updating,
    // while a move without a source marks B alone.
    core::OrderedSet<Group> affected{target};
    if (source) {
        affected.insert(*source);
    }
    emit(UpdateInProgress<Group>(affected));
    try {
        std::vector<domain::AnyLogicalDevice> devices(lights.begin(), lights.end());
        auto service = m_service;
        auto moving = service->moveDevicesToGroup(target, std::move(devices));
        const core::OrderedSet<Group> written = co_await moving;
        alive.ensure();
        // Stays the group passed in if the service does not return the target among the written
        // ones.
        Group updatedTarget = target;
        for (const Group &group : written) {
            if (group.id() == target.id()) {
                updatedTarget = group;
                break;
            }
        }
        if (source) {
            // These are the groups as they were before the move. That is enough for
            // GetGroupsCubit, which takes only their ids and reads the groups again.
            emit(MoveLightsToGroupFinished(affected));
        } else {
            emit(MoveLightsToGroupFinished({updatedTarget}));
        }
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<Group>(error.error));
    }
}

void GroupLightsManagementCubit::floorPlanUpdatedGroup(const Group &group)
{
    emit(MoveLightsToGroupFinished({group}));
}

} // namespace orbilume::application
