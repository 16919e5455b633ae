#pragma once

#include "get_lights_state.h"

#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "core/state_holder.h"
#include "domain/groups/group.h"

#include <memory>
#include <optional>

namespace orbilume::domain {
class GroupRepository;
class LogicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The logical lights of one group, or the lights in no group, split by
/// light type. The subclasses decide which group updates reload them.
class GetLightsCubit : public core::StateHolder<GetLightsState>
{
public:
    GetLightsCubit(std::shared_ptr<domain::GroupRepository> groups,
                   std::shared_ptr<domain::LogicalDeviceRepository> devices);

    /// With a group id the lights of that group from the caches (none when
    /// the group is unknown); without one the lights in no group, read from
    /// the gateway.
    QCoro::Task<> loadLights(std::optional<QString> groupId);

protected:
    /// Calls `onUpdate` for every update state of groups until closed.
    void listenToGroupUpdates(const core::EventBus &bus,
                              std::function<void(const UpdateState<domain::Group> &)> onUpdate);

private:
    std::shared_ptr<domain::GroupRepository> m_groups;
    std::shared_ptr<domain::LogicalDeviceRepository> m_devices;
};

} // namespace orbilume::application
