/*
 * Turns the download service's version queries and percent stream into states for the firmware
 * dialog. The constructor listens to that stream for the holder's life, so `downloading` and
 * `downloadFinished` come from there; starting a download emits nothing by itself and reports only
 * a later failure. A version check reads both editions and publishes them as one state. Starting
 * and cancelling raise the same run counter, which silences failures of older downloads.
 */
#include "firmware_download_cubit.h"

#include "core/detach.h"
#include "core/subscription.h"
#include "domain/orbilume_system/firmware.h"
#include "domain/orbilume_system/orbilume_firmware_download_service.h"

#include <stdexcept>

namespace orbilume::application {

using Kind = FirmwareDownloadState::Kind;
using domain::FirmwareEdition;
using domain::FirmwareVersion;

namespace {

QString versionText(const FirmwareVersion &version)
{
    return version.isInvalid() ? QStringLiteral("-") : version.toString();
}

FirmwareDownloadState withPlaceholders(Kind kind)
{
    // No text is set here: the "_" come from the default member values of `FirmwareDownloadState`,
    // which `of` leaves untouched.
    return FirmwareDownloadState::of(kind);
}

} // namespace

FirmwareDownloadCubit::FirmwareDownloadCubit(
    std::shared_ptr<domain::OrbilumeFirmwareDownloadService> service)
    : StateHolder(withPlaceholders(Kind::initial))
    , m_service(std::move(service))
{
    // The listener takes a copy of the token so that it can drop a percent that arrives once the
    // holder is gone.
    auto alive = lifetime().token();
    // 100 ends the download; the portal reports it when the data is in and
    // again once it is unpacked, which publishes nothing new.
    auto progress = std::make_shared<core::Subscription>(
        m_service->progress().listen([this, alive](const int &percent) {
            if (!alive) {
                return;
            }
            // 99 gives `downloading` with progress 99. 100 gives `downloadFinished` with progress
            // left at 0, so a second 100 builds an equal state.
            if (percent >= 100) {
                emit(FirmwareDownloadState::of(Kind::downloadFinished));
            } else {
                FirmwareDownloadState state = FirmwareDownloadState::of(Kind::downloading);
                state.progress = percent;
                emit(state);
            }
        }));
    // The subscription is the listeners' own: they end it on close and when
    // the holder goes, after this class's members are gone.
    listeners().addDisposer([progress] { progress->cancel(); });
}

QCoro::Task<> FirmwareDownloadCubit::getAllAvailableVersions()
{
    auto alive = lifetime().token();
    // The frame keeps its own reference to the service. The four reads below use only locals, so
    // one check of the token after the last of them is enough.
    auto service = m_service;
    emit(withPlaceholders(Kind::checkingVersions));
    try {
        auto readingLocalWifi = service->getLocallyAvailableVersion(FirmwareEdition::wifi);
        const FirmwareVersion localWifi = co_await readingLocalWifi;
        auto readingRemoteWifi = service->getRemoteVersion(FirmwareEdition::wifi);
        const FirmwareVersion remoteWifi = co_await readingRemoteWifi;
        auto readingLocalPremium = service->getLocallyAvailableVersion(FirmwareEdition::premium);
        const FirmwareVersion localPremium = co_await readingLocalPremium;
        auto readingRemotePremium = service->getRemoteVersion(FirmwareEdition::premium);
        const FirmwareVersion remotePremium = co_await readingRemotePremium;
        alive.ensure();

        FirmwareDownloadState state = FirmwareDownloadState::of(Kind::availableVersions);
        state.wifi = {versionText(localWifi), versionText(remoteWifi), remoteWifi > localWifi};
        // Without a local package the comparison is skipped: a valid version on the portal counts
        // as an update, and two invalid ones do not.
        state.premium = {versionText(localPremium), versionText(remotePremium),
                         localPremium.isInvalid() ? !remotePremium.isInvalid()
                                                  : remotePremium > localPremium};
        emit(state);
    } catch (const core::ObjectReleasedError &) {
        // The holder is gone, so no failed check may be emitted on it.
        throw;
    } catch (...) {
        // A portal that cannot be reached or a missing sign-in fails as
        // well: the dialog shows the failed check instead of waiting.
        alive.ensure();
        emit(withPlaceholders(Kind::versionCheckFailed));
    }
}

void FirmwareDownloadCubit::downloadLatestWifiFirmware()
{
    // Remembered for `retryLastDownload`. Cancelling does not clear it, so a cancelled download
    // can be repeated too.
    m_lastTriggeredDownload = FirmwareEdition::wifi;
    downloadLatestFirmware(FirmwareEdition::wifi);
}

void FirmwareDownloadCubit::downloadLatestPremiumFirmware()
{
    m_lastTriggeredDownload = FirmwareEdition::premium;
    downloadLatestFirmware(FirmwareEdition::premium);
}

QCoro::Task<> FirmwareDownloadCubit::retryLastDownload()
{
    if (!m_lastTriggeredDownload) {
        // Thrown inside a coroutine, so the caller meets it when awaiting the task, not at the
        // call.
        throw std::logic_error("No firmware download to repeat");
    }
    downloadLatestFirmware(*m_lastTriggeredDownload);
    co_return;
}

void FirmwareDownloadCubit::cancelDownload()
{
    // Raised before the service is told to cancel, so that a failure caused by the cancelling
    // counts as old. Run 1 is cancelled, the counter becomes 2, and the late failure of run 1 no
    // longer replaces `initial`.
    ++m_downloadRun;
    core::detach(m_service->cancelDownload(), QStringLiteral("Cancelling the firmware download"));
    reset();
}

QCoro::Task<> FirmwareDownloadCubit::deleteDownloads()
{
    auto alive = lifetime().token();
    core::detach(m_service->deleteAllDownloads(), QStringLiteral("Deleting firmware downloads"));
    reset();
    auto checking = getAllAvailableVersions();
    co_await checking;
}

void FirmwareDownloadCubit::reset()
{
    // Changes only what is shown. A running download goes on, and its next percent replaces
    // `initial`.
    emit(withPlaceholders(Kind::initial));
}

void FirmwareDownloadCubit::downloadLatestFirmware(FirmwareEdition edition)
{
    auto alive = lifetime().token();
    const quint64 thisRun = ++m_downloadRun;
    // May be called twice for one download, by the service and by the catch below; both calls
    // build the same state.
    auto failed = [this, alive, thisRun] {
        if (alive && m_downloadRun == thisRun) {
            emit(FirmwareDownloadState::of(Kind::downloadOrInstallFailed));
        }
    };
    // Captures nothing on purpose: a coroutine lambda's captures live in the closure, which ends
    // with this method, while its parameters are kept in the frame until the download is over.
    auto run = [](std::shared_ptr<domain::OrbilumeFirmwareDownloadService> service,
                  FirmwareEdition edition, std::function<void()> failed) -> QCoro::Task<> {
        try {
            auto downloading = service->downloadLatestFirmware(edition, failed);
            co_await downloading;
        } catch (...) {
            failed();
        }
    };
    core::detach(run(m_service, edition, failed), QStringLiteral("Downloading firmware"));
}

} // namespace orbilume::application
