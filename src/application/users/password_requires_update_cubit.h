#pragma once

#include "core/state_holder.h"
#include "domain/orbilume_system/gateway_session_reader.h"
#include "domain/orbilume_system/user.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// Whether the administrator must choose a new password before the session
/// goes on: required on a freshly set-up gateway (one that does not save
/// persistently yet). A failed check ends in `checkFailed`, from which the
/// startup view offers to check again or to log out.
enum class PasswordRequiresUpdateState
{
    init,
    checking,
    required,
    notRequired,
    checkFailed,
};

class PasswordRequiresUpdateCubit : public core::StateHolder<PasswordRequiresUpdateState>
{
public:
    explicit PasswordRequiresUpdateCubit(std::shared_ptr<domain::GatewaySessionReader> session);

    QCoro::Task<> checkPasswordRequiresUpdate(domain::User user);

private:
    std::shared_ptr<domain::GatewaySessionReader> m_session;
};

} // namespace orbilume::application
