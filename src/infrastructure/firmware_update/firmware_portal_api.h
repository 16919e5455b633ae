#pragma once

#include "domain/orbilume_system/firmware_version.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace orbilume::infrastructure {

/// What the firmware downloads need of the cloud portal's API: the newest
/// version text of an edition and a streamed download of its archive.
class FirmwarePortalApi
{
public:
    struct DownloadCallbacks
    {
        /// The archive is complete in the target file.
        std::function<QCoro::Task<>()> onDone;
        /// Share of the expected length received so far, in percent.
        std::function<void(int)> onProgress;
        /// The download was refused, timed out or broke off.
        std::function<void()> onError;
    };

    virtual ~FirmwarePortalApi() = default;

    /// None when the portal names no version (or answers other than 200).
    virtual QCoro::Task<std::optional<QString>>
    getFirmwareVersion(domain::FirmwareEdition edition) = 0;
    /// Downloads the edition's newest archive into `targetFile`.
    virtual QCoro::Task<> downloadFirmware(domain::FirmwareEdition edition, QString targetFile,
                                           DownloadCallbacks callbacks) = 0;
    virtual QCoro::Task<> cancelCurrentDownload() = 0;
};

} // namespace orbilume::infrastructure
