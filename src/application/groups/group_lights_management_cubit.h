#pragma once

#include "application/utils/update_state_holder.h"
#include "domain/groups/group.h"

#include <memory>
#include <optional>

namespace orbilume::domain {
class GroupService;
}

namespace orbilume::application {

/// Moves lights into a group, and reports membership changes the floor-plan
/// sheet has written, so that group lists and group lights reload.
class GroupLightsManagementCubit : public UpdateStateHolder<domain::Group>
{
public:
    GroupLightsManagementCubit(std::shared_ptr<domain::GroupService> service, core::EventBus &bus);

    /// Takes the lights out of their groups and into `target`. Nothing for
    /// an empty set of lights or while busy.
    QCoro::Task<> moveLightsToGroup(std::optional<domain::Group> source, domain::Group target,
                                    core::OrderedSet<domain::Light> lights);
    /// Publishes at once, without a gateway call or busy check.
    void floorPlanUpdatedGroup(const domain::Group &group);

private:
    std::shared_ptr<domain::GroupService> m_service;
};

} // namespace orbilume::application
