#pragma once

#include "application/platform_interfaces/permission_rationale_adapter.h"
#include "core/broadcast_channel.h"

#include <utility> // before the core headers, which use std::exchange
#include <vector>

namespace orbilume::test {

/// Records every rationale request and passes it on like the real adapter.
class FakePermissionRationaleAdapter final : public application::PermissionRationaleAdapter
{
public:
    std::vector<application::Permission> requests;

    void showRequest(application::Permission permission) override
    {
        requests.push_back(permission);
        m_channel.add({permission == application::Permission::storage
                           ? application::Rationales::storage
                           : application::Rationales::wifiName});
    }
    core::Stream<application::PermissionRationale> rationaleStream() const override
    {
        return m_channel.stream();
    }

private:
    core::BroadcastChannel<application::PermissionRationale> m_channel;
};

} // namespace orbilume::test
