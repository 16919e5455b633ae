#pragma once

#include "application/platform_interfaces/permission_rationale_adapter.h"
#include "core/broadcast_channel.h"

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::infrastructure {

/// Passes rationale requests of platform code on to the rationale state holder.
class NativePermissionAdapter final : public application::PermissionRationaleAdapter
{
public:
    /// The explanation of `permission`, or nothing for a permission that has none.
    static std::optional<application::Rationales> rationaleOf(application::Permission permission);

    /// Throws std::invalid_argument for a permission without a rationale.
    void showRequest(application::Permission permission) override;
    core::Stream<application::PermissionRationale> rationaleStream() const override;
    QCoro::Task<> dispose();

private:
    core::BroadcastChannel<application::PermissionRationale> m_channel;
};

} // namespace orbilume::infrastructure
