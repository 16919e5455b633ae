/*
 * Decides from the user's role and one session query whether a password change is due, and emits
 * each step as a state.
 */
#include "password_requires_update_cubit.h"

#include "core/lifetime.h"

namespace orbilume::application {

PasswordRequiresUpdateCubit::PasswordRequiresUpdateCubit(
    std::shared_ptr<domain::GatewaySessionReader> session)
    : StateHolder(PasswordRequiresUpdateState::init)
    , m_session(std::move(session))
{}

QCoro::Task<> PasswordRequiresUpdateCubit::checkPasswordRequiresUpdate(domain::User user)
{
    // Other roles get their answer at once, without the checking state or a session read.
    if (user.role() != domain::UserRole::admin) {
        emit(PasswordRequiresUpdateState::notRequired);
        co_return;
    }
    auto alive = lifetime().token();
    emit(PasswordRequiresUpdateState::checking);
    try {
        auto session = m_session;
        auto reading = session->isPersistentSavingEnabled();
        const bool persistentSaving = co_await reading;
        alive.ensure();
        emit(persistentSaving ? PasswordRequiresUpdateState::notRequired
                              : PasswordRequiresUpdateState::required);
    } catch (const core::ObjectReleasedError &) {
        // A released holder is not a failed check, so this passes to the caller instead of
        // reaching the catch-all below.
        throw;
    } catch (...) {
        alive.ensure();
        emit(PasswordRequiresUpdateState::checkFailed);
    }
}

} // namespace orbilume::application
