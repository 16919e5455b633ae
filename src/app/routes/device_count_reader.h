#pragma once

#include "core/broadcast_channel.h"
#include "core/subscription.h"
#include "presentation/dashboard/device_section.h"

#include <memory>

namespace orbilume::application {
class GetDeviceCountCubit;
}

namespace orbilume::app {

/// The dashboard's device counts as the session's count holder has them:
/// unknown while a count runs or after it failed. The holder counts again
/// after every finished device update, so the tiles follow device changes.
class DeviceCountReader final : public presentation::DeviceCountSource
{
public:
    explicit DeviceCountReader(std::shared_ptr<application::GetDeviceCountCubit> counts);

    std::optional<domain::PhysicalDeviceCount> counts() const override;
    core::Stream<int> changes() const override { return m_changes.stream(); }
    void getDeviceCount() override;

private:
    std::shared_ptr<application::GetDeviceCountCubit> m_counts;
    core::BroadcastChannel<int> m_changes;
    core::Subscription m_states;
};

} // namespace orbilume::app
