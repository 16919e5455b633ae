#pragma once

#include "get_lights_cubit.h"

namespace orbilume::application {

/// The lights in no group. Reloads when groups are deleted, when lights
/// move into a group from no group, and after any change of all groups.
class GetUnassignedLightsCubit : public GetLightsCubit
{
public:
    GetUnassignedLightsCubit(std::shared_ptr<domain::GroupRepository> groups,
                             std::shared_ptr<domain::LogicalDeviceRepository> devices,
                             const core::EventBus &bus);

    QCoro::Task<> loadUnassignedLights();
};

} // namespace orbilume::application
