#pragma once

#include "firmware.h"

#include "core/lifetime.h"
#include "core/stream.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace orbilume::domain {

class LocalFirmwareStorage;
class OrbilumeConnectionAdapter;
class OrbilumeFirmwareUpdateAdapter;
class OrbilumeManagementAdapter;

/// Decides whether the connected gateway needs or may take a firmware
/// update, runs it and reboots the gateway. Failures of the ports reach the
/// caller unchanged.
class OrbilumeFirmwareUpdateService
{
public:
    OrbilumeFirmwareUpdateService(std::shared_ptr<LocalFirmwareStorage> localStorage,
                                  std::shared_ptr<OrbilumeConnectionAdapter> connection,
                                  std::shared_ptr<OrbilumeFirmwareUpdateAdapter> updateAdapter,
                                  std::shared_ptr<OrbilumeManagementAdapter> management);

    /// The lowest version a gateway of the edition may run; fails with
    /// `DomainErrorException(unknown)` for an edition without a minimum.
    static FirmwareVersion mandatoryVersionOf(FirmwareEdition edition);

    /// The connected gateway's version. Fails with
    /// `DomainErrorException(unknown)` without a connected gateway.
    FirmwareVersion getCurrentFirmwareVersion() const;
    /// The minimum of the current version's edition.
    FirmwareVersion getMandatoryVersion() const;

    /// The minimum is greater than the current version.
    QCoro::Task<bool> mandatoryUpdateNeeded();
    /// The latest local package of the current version's edition.
    QCoro::Task<Firmware> getLatestFirmware();
    /// A local package newer than the current version is stored.
    QCoro::Task<bool> updateAvailable();
    /// A local package of at least the minimum version is stored.
    QCoro::Task<bool> mandatoryUpdateAvailable();
    /// Serves the latest local package and starts the update.
    QCoro::Task<> updateFirmware(std::function<void()> onFileServerError);
    QCoro::Task<FirmwareUpdateInformation> getFirmwareUpdateState();
    /// The announced and polled states of the running update.
    core::Stream<FirmwareUpdateInformation> firmwareUpdateInformation() const;
    QCoro::Task<> finishFirmwareUpdate();
    /// Reboots the gateway, then disconnects.
    QCoro::Task<> reboot();

private:
    std::shared_ptr<LocalFirmwareStorage> m_localStorage;
    std::shared_ptr<OrbilumeConnectionAdapter> m_connection;
    std::shared_ptr<OrbilumeFirmwareUpdateAdapter> m_updateAdapter;
    std::shared_ptr<OrbilumeManagementAdapter> m_management;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
