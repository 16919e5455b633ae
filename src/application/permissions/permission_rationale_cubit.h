#pragma once

#include "application/platform_interfaces/permission_rationale_adapter.h"
#include "core/state_holder.h"
#include "core/subscription.h"

#include <memory>
#include <optional>

namespace orbilume::application {

/// `RationaleInactive` (nothing to explain) or `RationaleActive` with the
/// permission to explain.
struct PermissionRationaleState
{
    std::optional<Rationales> rationale;

    static PermissionRationaleState inactive() { return {}; }
    static PermissionRationaleState active(Rationales rationale) { return {rationale}; }
    bool isActive() const { return rationale.has_value(); }
    bool operator==(const PermissionRationaleState &) const = default;
};

/// Turns the platform's requests to explain a permission into a state the
/// screens show as a dialog, and returns to rest when the user closed it.
class PermissionRationaleCubit : public core::StateHolder<PermissionRationaleState>
{
public:
    explicit PermissionRationaleCubit(std::shared_ptr<PermissionRationaleAdapter> adapter);

    void permissionDismissed();
    QCoro::Task<> close() override;

private:
    core::Subscription m_requests;
};

} // namespace orbilume::application
