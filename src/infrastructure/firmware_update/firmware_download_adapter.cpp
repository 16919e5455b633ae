/*
 * Connects the portal's download with the local storage. The portal streams the archive to the
 * path the storage names, then runs onDone, which has the storage unpack it. Percentages from the
 * portal and the final 100 go out through one channel. The callbacks may run after the adapter is
 * gone, so they hold the storage themselves and check a lifetime token before they touch the
 * channel.
 */
#include "firmware_download_adapter.h"

#include "documents_local_firmware_storage.h"
#include "firmware_portal_api.h"
#include "firmware_version_parser.h"

namespace orbilume::infrastructure {

using domain::FirmwareEdition;
using domain::FirmwareVersion;

namespace {

// The previous files give way only to a completely unpacked download.
QCoro::Task<> prepare(std::shared_ptr<DocumentsLocalFirmwareStorage> storage,
                      FirmwareEdition edition, std::function<void()> onError,
                      std::function<void()> onUnpacked)
{
    try {
        auto preparing = storage->prepareDownloadedFirmware(edition);
        co_await preparing;
    } catch (const domain::FirmwareErrorException &) {
        // Returning here skips onUnpacked(), so a failed unpacking never reports the final 100.
        // Other exception types pass on to whoever awaits onDone.
        if (onError) {
            onError();
        }
        co_return;
    }
    onUnpacked();
}

} // namespace

FirmwareDownloadAdapter::FirmwareDownloadAdapter(
    std::shared_ptr<FirmwarePortalApi> portal,
    std::shared_ptr<DocumentsLocalFirmwareStorage> storage)
    : m_portal(std::move(portal))
    , m_storage(std::move(storage))
{}

QCoro::Task<> FirmwareDownloadAdapter::downloadLatestFirmware(FirmwareEdition edition,
                                                              std::function<void()> onError)
{
    auto alive = m_lifetime.token();
    auto storage = m_storage;
    try {
        // Asking for the path also creates the folder; inside the try block, a failure there
        // becomes a downloadError too.
        const QString target = storage->getFirmwareDownloadZipPath(edition);
        FirmwarePortalApi::DownloadCallbacks callbacks;
        callbacks.onProgress = [this, alive](int percent) {
            if (alive) {
                m_progress.add(percent);
            }
        };
        callbacks.onError = onError;
        auto unpacked = [this, alive] {
            if (alive) {
                m_progress.add(100);
            }
        };
        // The lambda only forwards to prepare(), whose parameters are taken by value and so live
        // in the coroutine's own frame. A lambda that was itself a coroutine would lose its
        // captures once the callback object is destroyed.
        callbacks.onDone = [storage, edition, onError, unpacked] {
            return prepare(storage, edition, onError, unpacked);
        };
        auto downloading = m_portal->downloadFirmware(edition, target, std::move(callbacks));
        co_await downloading;
    } catch (const core::ObjectReleasedError &) {
        // This handler must stand before the general one, or the release of an object would be
        // reported as a failed download.
        throw;
    } catch (...) {
        throw domain::FirmwareErrorException(domain::FirmwareError::downloadError);
    }
}

core::Stream<int> FirmwareDownloadAdapter::progress() const
{
    return m_progress.stream();
}

// Exceptions from the portal pass through unchanged here, unlike in downloadLatestFirmware(). A
// missing or empty text gives the invalid version without going through the parser.
QCoro::Task<FirmwareVersion> FirmwareDownloadAdapter::getRemoteVersion(FirmwareEdition edition)
{
    auto reading = m_portal->getFirmwareVersion(edition);
    const std::optional<QString> text = co_await reading;
    if (!text || text->isEmpty()) {
        co_return FirmwareVersion::invalid();
    }
    co_return FirmwareVersionParser::fromFirmwareStrings(edition, *text);
}

QCoro::Task<> FirmwareDownloadAdapter::cancelDownload()
{
    auto cancelling = m_portal->cancelCurrentDownload();
    co_await cancelling;
}

} // namespace orbilume::infrastructure
