#pragma once

#include "core/broadcast_channel.h"
#include "core/lifetime.h"
#include "domain/orbilume_system/firmware_ports.h"

#include <memory>

namespace orbilume::infrastructure {

class DocumentsLocalFirmwareStorage;
class FirmwarePortalApi;

/// Downloads the newest firmware of an edition from the cloud portal into
/// the edition's download folder and unpacks it there. Progress goes out in
/// percent: the portal's share received, then 100 once more when the files
/// are in place.
class FirmwareDownloadAdapter final : public domain::RemoteFirmwareAdapter
{
public:
    FirmwareDownloadAdapter(std::shared_ptr<FirmwarePortalApi> portal,
                            std::shared_ptr<DocumentsLocalFirmwareStorage> storage);

    /// Any failure of the portal raises `FirmwareErrorException(downloadError)`;
    /// a download that arrives but cannot be unpacked runs `onError`.
    QCoro::Task<> downloadLatestFirmware(domain::FirmwareEdition edition,
                                         std::function<void()> onError) override;
    core::Stream<int> progress() const override;
    QCoro::Task<domain::FirmwareVersion> getRemoteVersion(domain::FirmwareEdition edition) override;
    QCoro::Task<> cancelDownload() override;

private:
    std::shared_ptr<FirmwarePortalApi> m_portal;
    std::shared_ptr<DocumentsLocalFirmwareStorage> m_storage;
    core::BroadcastChannel<int> m_progress;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
