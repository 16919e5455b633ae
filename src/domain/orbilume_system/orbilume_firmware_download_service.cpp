/*
 * Passes firmware requests on to two ports: the remote one for downloads, progress and the offered
 * version, the local one for stored packages. Failures from either reach the caller unchanged.
 * Only deleteAllDownloads() uses a member again after an await, so it alone takes a lifetime
 * token.
 */
#include "orbilume_firmware_download_service.h"

#include "firmware_ports.h"

namespace orbilume::domain {

OrbilumeFirmwareDownloadService::OrbilumeFirmwareDownloadService(
    std::shared_ptr<LocalFirmwareStorage> localStorage,
    std::shared_ptr<RemoteFirmwareAdapter> remote)
    : m_localStorage(std::move(localStorage))
    , m_remote(std::move(remote))
{}

QCoro::Task<> OrbilumeFirmwareDownloadService::downloadLatestFirmware(FirmwareEdition edition,
                                                                      std::function<void()> onError)
{
    // The adapter is reached before the first suspension, and nothing after the await needs this
    // object.
    auto downloading = m_remote->downloadLatestFirmware(edition, std::move(onError));
    co_await downloading;
}

core::Stream<int> OrbilumeFirmwareDownloadService::progress() const
{
    return m_remote->progress();
}

QCoro::Task<FirmwareVersion>
OrbilumeFirmwareDownloadService::getRemoteVersion(FirmwareEdition edition)
{
    auto reading = m_remote->getRemoteVersion(edition);
    FirmwareVersion version = co_await reading;
    co_return version;
}

QCoro::Task<FirmwareVersion>
OrbilumeFirmwareDownloadService::getLocallyAvailableVersion(FirmwareEdition edition)
{
    auto reading = m_localStorage->getHighestLocalVersion(edition);
    FirmwareVersion version = co_await reading;
    co_return version;
}

QCoro::Task<> OrbilumeFirmwareDownloadService::deleteAllDownloads()
{
    auto alive = m_lifetime.token();
    // The deletions run one after the other; if this one fails, the premium files stay untouched.
    auto deletingWifi = m_localStorage->deleteDownloadedUpdateFiles(FirmwareEdition::wifi);
    co_await deletingWifi;
    // Reading m_localStorage again is valid only while the service exists, which the wait above
    // does not guarantee.
    alive.ensure();
    auto deletingPremium = m_localStorage->deleteDownloadedUpdateFiles(FirmwareEdition::premium);
    co_await deletingPremium;
}

QCoro::Task<> OrbilumeFirmwareDownloadService::cancelDownload()
{
    auto cancelling = m_remote->cancelDownload();
    co_await cancelling;
}

} // namespace orbilume::domain
