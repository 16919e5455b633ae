#pragma once

#include "core/state_holder.h"
#include "core/subscription.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/firmware.h"

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class OrbilumeFirmwareUpdateService;
}

namespace orbilume::application {

/// The gateway update as the startup shows it. `askUserForUpdate` carries
/// `mandatory` and the two versions, `processing` the share served (0..1),
/// `failure` the error.
struct FirmwareUpdateState
{
    enum class Kind
    {
        initial,
        askUserForUpdate,
        started,
        processing,
        completed,
        rebootForMemory,
        rebootReady,
        failure,
        fileServerFailure,
    };

    Kind kind = Kind::initial;
    bool mandatory = false;
    std::optional<domain::FirmwareVersion> currentVersion;
    std::optional<domain::FirmwareVersion> updateVersion;
    double progress = 0;
    std::optional<domain::DomainError> error;

    static FirmwareUpdateState of(Kind kind)
    {
        FirmwareUpdateState state;
        state.kind = kind;
        return state;
    }

    /// "FirmwareUpdateState.<case>(<field>: <value>, ...)".
    QString toString() const;
    bool operator==(const FirmwareUpdateState &) const = default;
};

/// Installs the newest firmware on the PC on the connected gateway and
/// follows the update from the information its adapter publishes.
class FirmwareUpdateCubit : public core::StateHolder<FirmwareUpdateState>
{
public:
    explicit FirmwareUpdateCubit(std::shared_ptr<domain::OrbilumeFirmwareUpdateService> service);

    /// Asks the user to update from the current to the newest local version;
    /// `failure` when the PC holds no firmware.
    QCoro::Task<> askUserForUpdate();
    /// Emits `started` and starts the update without waiting for it.
    void startUpdate();
    /// Ends the update on the PC side; `reboot` then restarts the gateway,
    /// which ends the session.
    QCoro::Task<> finishUpdate(bool reboot);
    QCoro::Task<> close() override;

private:
    QCoro::Task<> onInformation(domain::FirmwareUpdateInformation information);
    QCoro::Task<> onFileServerError();

    std::shared_ptr<domain::OrbilumeFirmwareUpdateService> m_service;
    core::Subscription m_informationSubscription;
};

} // namespace orbilume::application
