/*
 * Reduces the session-error stream to the one error on show. Reports arrive through the
 * subscription and pass `handle`, while the two dismissals set the state directly. The dismissed
 * flag lives in the shared `SessionInformation`, not in the state.
 */
#include "session_health_cubit.h"

namespace orbilume::application {

namespace {

bool isForeignConfiguration(const domain::SessionError &error)
{
    return error.group == domain::ErrorGroup::communication
           && error.communicationError == domain::CommunicationError::foreignConfiguration;
}

} // namespace

SessionHealthCubit::SessionHealthCubit(core::Stream<domain::SessionError> sessionErrors,
                                       std::shared_ptr<domain::SessionInformation> information)
    : StateHolder(SessionHealthState::fine())
    , m_information(std::move(information))
{
    const auto alive = lifetime().token();
    m_subscription = sessionErrors.listen([this, alive](const domain::SessionError &error) {
        if (alive) {
            handle(error);
        }
    });
}

void SessionHealthCubit::handle(const domain::SessionError &error)
{
    // Handled before the check for a shown error, because a report of level `none` is how the
    // stream itself clears that error.
    if (error.level == domain::ErrorLevel::none) {
        emit(SessionHealthState::fine());
        return;
    }
    if (!state().isFine()) {
        return;
    }
    if (m_information->isForeignConfigurationHintDismissed && isForeignConfiguration(error)) {
        return;
    }
    emit(SessionHealthState::failed(error));
}

void SessionHealthCubit::dismissForeignConfigurationHint()
{
    m_information->isForeignConfigurationHintDismissed = true;
    emit(SessionHealthState::fine());
}

void SessionHealthCubit::dismissEventSocketHint()
{
    // Any other error stays on show, so closing this hint cannot hide it.
    if (state().error
        && state().error->communicationError == domain::CommunicationError::eventSocketLost) {
        emit(SessionHealthState::fine());
    }
}

QCoro::Task<> SessionHealthCubit::close()
{
    // Cancelled before the base class closes, so that no further report reaches a closing holder.
    m_subscription.cancel();
    auto closing = StateHolder::close();
    co_await closing;
}

} // namespace orbilume::application
