/*
 * Holds the pending permission explanation as state: a request from the adapter's stream makes it
 * active, a dismissal makes it inactive.
 */
#include "permission_rationale_cubit.h"

namespace orbilume::application {

PermissionRationaleCubit::PermissionRationaleCubit(
    std::shared_ptr<PermissionRationaleAdapter> adapter)
    : StateHolder(PermissionRationaleState::inactive())
{
    // Every request counts, also one equal to an earlier, dismissed one.
    m_requests = adapter->rationaleStream().listen([this](const PermissionRationale &request) {
        emit(PermissionRationaleState::active(request.rationale));
    });
}

QCoro::Task<> PermissionRationaleCubit::close()
{
    // Cancelled before the base class closes, so that no late request calls emit on a closing
    // holder.
    m_requests.cancel();
    auto closing = StateHolder::close();
    co_await closing;
}

void PermissionRationaleCubit::permissionDismissed()
{
    emit(PermissionRationaleState::inactive());
}

} // namespace orbilume::application
