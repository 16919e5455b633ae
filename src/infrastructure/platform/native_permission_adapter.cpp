/*
 * Turns a permission into the rationale that explains it and broadcasts that on one channel.
 * showRequest() puts requests in, rationaleStream() hands out the receiving end, and dispose()
 * closes the channel and waits until that is done.
 */
#include "native_permission_adapter.h"

#include <stdexcept>

namespace orbilume::infrastructure {

using application::Permission;
using application::Rationales;

// A permission missing from the switch falls through to nullopt, which showRequest() turns into an
// exception.
std::optional<Rationales> NativePermissionAdapter::rationaleOf(Permission permission)
{
    switch (permission) {
    case Permission::locationWhenInUse: return Rationales::wifiName;
    case Permission::storage: return Rationales::storage;
    }
    return std::nullopt;
}

void NativePermissionAdapter::showRequest(Permission permission)
{
    const auto rationale = rationaleOf(permission);
    if (!rationale) {
        throw std::invalid_argument("the permission has no rationale");
    }
    m_channel.add({*rationale});
}

core::Stream<application::PermissionRationale> NativePermissionAdapter::rationaleStream() const
{
    return m_channel.stream();
}

QCoro::Task<> NativePermissionAdapter::dispose()
{
    auto closing = m_channel.close();
    co_await closing;
}

} // namespace orbilume::infrastructure
