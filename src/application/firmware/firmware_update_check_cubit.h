#pragma once

#include "core/state_holder.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/firmware_version.h"
#include "domain/orbilume_system/user.h"

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class OrbilumeFirmwareUpdateService;
}

namespace orbilume::application {

/// What the firmware check found for the logged-in user. The versions are
/// set for `mandatoryUpdateNotAvailable`, the error for `failure`.
struct FirmwareUpdateCheckState
{
    enum class Kind
    {
        initial,
        checking,
        notAvailable,
        available,
        mandatoryUpdateNotAvailable,
        mandatoryUpdateNotAllowed,
        failure,
    };

    Kind kind = Kind::initial;
    std::optional<domain::FirmwareVersion> currentVersion;
    std::optional<domain::FirmwareVersion> mandatoryVersion;
    std::optional<domain::DomainError> error;

    static FirmwareUpdateCheckState of(Kind kind) { return {kind, {}, {}, {}}; }

    /// "FirmwareUpdateCheckState.<case>(<field>: <value>, ...)".
    QString toString() const;
    bool operator==(const FirmwareUpdateCheckState &) const = default;
};

/// Decides, early in the startup, whether the connected gateway needs or
/// can take newer firmware from the PC: a gateway below the minimum version
/// needs an administrator and a package on the PC that reaches it.
class FirmwareUpdateCheckCubit : public core::StateHolder<FirmwareUpdateCheckState>
{
public:
    explicit FirmwareUpdateCheckCubit(
        std::shared_ptr<domain::OrbilumeFirmwareUpdateService> service);

    QCoro::Task<> checkForUpdate(domain::User user);

private:
    std::shared_ptr<domain::OrbilumeFirmwareUpdateService> m_service;
};

} // namespace orbilume::application
