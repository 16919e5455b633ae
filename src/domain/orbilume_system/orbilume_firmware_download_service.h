#pragma once

#include "firmware.h"

#include "core/lifetime.h"
#include "core/stream.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace orbilume::domain {

class LocalFirmwareStorage;
class RemoteFirmwareAdapter;

/// Downloads firmware packages from the cloud portal and manages the
/// downloaded ones.
class OrbilumeFirmwareDownloadService
{
public:
    OrbilumeFirmwareDownloadService(std::shared_ptr<LocalFirmwareStorage> localStorage,
                                    std::shared_ptr<RemoteFirmwareAdapter> remote);

    QCoro::Task<> downloadLatestFirmware(FirmwareEdition edition, std::function<void()> onError);
    /// Download progress in percent.
    core::Stream<int> progress() const;
    /// The invalid version when the portal offers none.
    QCoro::Task<FirmwareVersion> getRemoteVersion(FirmwareEdition edition);
    QCoro::Task<FirmwareVersion> getLocallyAvailableVersion(FirmwareEdition edition);
    /// The Wi-Fi downloads first, then the premium ones.
    QCoro::Task<> deleteAllDownloads();
    QCoro::Task<> cancelDownload();

private:
    std::shared_ptr<LocalFirmwareStorage> m_localStorage;
    std::shared_ptr<RemoteFirmwareAdapter> m_remote;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
