/*
 * Compares three firmware versions: the one the connected gateway runs, the fixed minimum for its
 * edition and the latest package in local storage. The edition comes from the current gateway, so
 * these decisions, and the update itself, fail with a domain error when none is connected. Running
 * updates are handed to the update adapter, while reboot() combines the management and connection
 * adapters.
 */
#include "orbilume_firmware_update_service.h"

#include "firmware_ports.h"
#include "orbilume_connection_adapter.h"

#include "domain/domain_error.h"

namespace orbilume::domain {

OrbilumeFirmwareUpdateService::OrbilumeFirmwareUpdateService(
    std::shared_ptr<LocalFirmwareStorage> localStorage,
    std::shared_ptr<OrbilumeConnectionAdapter> connection,
    std::shared_ptr<OrbilumeFirmwareUpdateAdapter> updateAdapter,
    std::shared_ptr<OrbilumeManagementAdapter> management)
    : m_localStorage(std::move(localStorage))
    , m_connection(std::move(connection))
    , m_updateAdapter(std::move(updateAdapter))
    , m_management(std::move(management))
{}

FirmwareVersion OrbilumeFirmwareUpdateService::mandatoryVersionOf(FirmwareEdition edition)
{
    switch (edition) {
    case FirmwareEdition::wifi:
        return FirmwareVersion(FirmwareEdition::wifi, 1, 15, 1, 7, 0, QStringLiteral("std"));
    case FirmwareEdition::premium:
        return FirmwareVersion(FirmwareEdition::premium, 1, 15, 1, 7, 0, QStringLiteral("std"));
    case FirmwareEdition::unknown: break;
    }
    // Reached for the unknown edition, which has no minimum, and for values outside the
    // enumerators.
    throw DomainErrorException(DomainError::unknown);
}

FirmwareVersion OrbilumeFirmwareUpdateService::getCurrentFirmwareVersion() const
{
    const std::optional<Orbilume> orbilume = m_connection->currentOrbilume();
    if (!orbilume) {
        throw DomainErrorException(DomainError::unknown);
    }
    return orbilume->firmwareVersion();
}

FirmwareVersion OrbilumeFirmwareUpdateService::getMandatoryVersion() const
{
    return mandatoryVersionOf(getCurrentFirmwareVersion().edition());
}

QCoro::Task<bool> OrbilumeFirmwareUpdateService::mandatoryUpdateNeeded()
{
    // Nothing is awaited here, yet a missing gateway still surfaces as an exception when the
    // caller awaits the task.
    co_return getMandatoryVersion() > getCurrentFirmwareVersion();
}

QCoro::Task<Firmware> OrbilumeFirmwareUpdateService::getLatestFirmware()
{
    auto reading = m_localStorage->getFirmware(getCurrentFirmwareVersion().edition());
    Firmware firmware = co_await reading;
    co_return firmware;
}

QCoro::Task<bool> OrbilumeFirmwareUpdateService::updateAvailable()
{
    auto alive = m_lifetime.token();
    auto reading = getLatestFirmware();
    const Firmware latest = co_await reading;
    alive.ensure();
    // An invalid version means there is no usable package, so it is ruled out before any
    // comparison.
    if (latest.version.isInvalid()) {
        co_return false;
    }
    // The current version is read after the await, so a gateway that disconnected meanwhile makes
    // this throw rather than return false.
    co_return latest.version > getCurrentFirmwareVersion();
}

QCoro::Task<bool> OrbilumeFirmwareUpdateService::mandatoryUpdateAvailable()
{
    // Taken before the await, so nothing afterwards reads a member and no lifetime token is
    // needed.
    const FirmwareVersion minimum = getMandatoryVersion();
    auto reading = getLatestFirmware();
    const Firmware latest = co_await reading;
    if (latest.version.isInvalid()) {
        co_return false;
    }
    // The stored package is measured against the minimum, not the running version: a package equal
    // to the minimum gives true even if the gateway already runs something newer. Whether an
    // update is required is answered by mandatoryUpdateNeeded().
    co_return latest.version >= minimum;
}

QCoro::Task<> OrbilumeFirmwareUpdateService::updateFirmware(std::function<void()> onFileServerError)
{
    auto alive = m_lifetime.token();
    auto reading = getLatestFirmware();
    Firmware latest = co_await reading;
    alive.ensure();
    // No version is compared here, so a caller that wants only newer packages has to ask
    // updateAvailable() first.
    auto updating =
        m_updateAdapter->updateFirmware(std::move(latest), std::move(onFileServerError));
    co_await updating;
}

QCoro::Task<FirmwareUpdateInformation> OrbilumeFirmwareUpdateService::getFirmwareUpdateState()
{
    auto reading = m_updateAdapter->getFirmwareUpdateInformation();
    const FirmwareUpdateInformation information = co_await reading;
    co_return information;
}

core::Stream<FirmwareUpdateInformation>
OrbilumeFirmwareUpdateService::firmwareUpdateInformation() const
{
    return m_updateAdapter->firmwareUpdateInformation();
}

QCoro::Task<> OrbilumeFirmwareUpdateService::finishFirmwareUpdate()
{
    auto finishing = m_updateAdapter->finishFirmwareUpdate();
    co_await finishing;
}

QCoro::Task<> OrbilumeFirmwareUpdateService::reboot()
{
    auto alive = m_lifetime.token();
    auto rebooting = m_management->reboot();
    co_await rebooting;
    alive.ensure();
    // The connection is dropped only after the reboot request has succeeded; if that request
    // throws, the session stays connected.
    auto disconnecting = m_connection->disconnect();
    co_await disconnecting;
}

} // namespace orbilume::domain
