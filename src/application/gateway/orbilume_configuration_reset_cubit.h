#pragma once

#include "core/state_holder.h"
#include "domain/orbilume_system/orbilume_management_service.h"

#include <exception>
#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// The factory reset after the administrator has typed the session password
/// again: `initial`, `validating` while it runs, then `executed` or
/// `failed` with the exception that ended it (a wrong password included).
struct OrbilumeConfigurationResetState
{
    enum class Kind
    {
        initial,
        validating,
        executed,
        failed,
    };

    Kind kind = Kind::initial;
    std::exception_ptr failure;

    bool operator==(const OrbilumeConfigurationResetState &) const = default;
};

class OrbilumeConfigurationResetCubit : public core::StateHolder<OrbilumeConfigurationResetState>
{
public:
    explicit OrbilumeConfigurationResetCubit(
        std::shared_ptr<domain::OrbilumeManagementService> management);

    QCoro::Task<> resetOrbilume(QString password);

private:
    std::shared_ptr<domain::OrbilumeManagementService> m_management;
};

} // namespace orbilume::application
