#pragma once

#include "core/state_holder.h"
#include "core/stream.h"
#include "core/subscription.h"
#include "domain/orbilume_system/communication_error.h"

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// Fine (no error) or the one session error the page shows.
struct SessionHealthState
{
    std::optional<domain::SessionError> error;

    static SessionHealthState fine() { return {}; }
    static SessionHealthState failed(domain::SessionError error) { return {std::move(error)}; }
    bool isFine() const { return !error.has_value(); }
    bool operator==(const SessionHealthState &) const = default;
};

/// Turns the session errors of the connection into the one error the page
/// shows: the first error while fine is shown, later ones wait until a fine
/// report or a dismissal. Once the foreign-configuration hint is dismissed it
/// stays silent for the session; critical errors are still shown. The hint
/// of a lost event socket is shown once per loss and cleared by its own
/// dismissal.
class SessionHealthCubit : public core::StateHolder<SessionHealthState>
{
public:
    /// `sessionErrors` is the connection service's session-error stream.
    SessionHealthCubit(core::Stream<domain::SessionError> sessionErrors,
                       std::shared_ptr<domain::SessionInformation> information);

    void dismissForeignConfigurationHint();
    /// The user closed the hint of a lost event socket: the session is shown
    /// as fine again (a later loss is shown again).
    void dismissEventSocketHint();
    QCoro::Task<> close() override;

private:
    void handle(const domain::SessionError &error);

    std::shared_ptr<domain::SessionInformation> m_information;
    core::Subscription m_subscription;
};

} // namespace orbilume::application
