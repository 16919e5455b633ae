#pragma once

#include <utility> // before the core headers, which use std::exchange

#include "device_list_states.h"

#include "core/state_holder.h"

#include <memory>
#include <optional>

namespace orbilume::core {
class EventBus;
}
namespace orbilume::domain {
class GroupRepository;
class LogicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The logical lights of one group (from the caches), or the lights in no
/// group (read from the gateway), split by light type.
class GetLightsCubit : public core::StateHolder<GetLightsState>
{
public:
    GetLightsCubit(std::shared_ptr<domain::GroupRepository> groups,
                   std::shared_ptr<domain::LogicalDeviceRepository> devices);

    QCoro::Task<> loadLights(std::optional<QString> groupId = std::nullopt);

private:
    std::shared_ptr<domain::GroupRepository> m_groups;
    std::shared_ptr<domain::LogicalDeviceRepository> m_devices;
};

/// The lights in no group; reloads when a group update with all data
/// affected finishes.
class GetUnassignedLightsCubit : public GetLightsCubit
{
public:
    /// `bus` outlives the holder.
    GetUnassignedLightsCubit(std::shared_ptr<domain::GroupRepository> groups,
                             std::shared_ptr<domain::LogicalDeviceRepository> devices,
                             const core::EventBus &bus);

    QCoro::Task<> loadUnassignedLights() { return loadLights(); }
};

} // namespace orbilume::application
