#pragma once

#include "core/state_holder.h"
#include "domain/orbilume_system/firmware_version.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class OrbilumeFirmwareDownloadService;
}

namespace orbilume::application {

/// One edition as the download dialog shows it: the version texts ("-" for
/// none, "_" before any check) and whether the portal offers a newer one.
struct FirmwareAvailability
{
    QString localVersion;
    QString remoteVersion;
    bool isUpdateAvailable = false;

    static FirmwareAvailability placeholder()
    {
        return {QStringLiteral("_"), QStringLiteral("_"), false};
    }
    bool operator==(const FirmwareAvailability &) const = default;
};

/// The firmware downloads from the portal. The editions are set for the
/// version cases, `progress` (whole percent) for `downloading`.
struct FirmwareDownloadState
{
    enum class Kind
    {
        initial,
        checkingVersions,
        availableVersions,
        versionCheckFailed,
        downloading,
        downloadFinished,
        downloadOrInstallFailed,
    };

    Kind kind = Kind::initial;
    FirmwareAvailability wifi = FirmwareAvailability::placeholder();
    FirmwareAvailability premium = FirmwareAvailability::placeholder();
    int progress = 0;

    static FirmwareDownloadState of(Kind kind)
    {
        FirmwareDownloadState state;
        state.kind = kind;
        return state;
    }
    bool operator==(const FirmwareDownloadState &) const = default;
};

/// Compares the firmware on the PC with the portal's per edition, downloads
/// the newest of one edition with progress, cancels, repeats and deletes
/// downloads.
class FirmwareDownloadCubit : public core::StateHolder<FirmwareDownloadState>
{
public:
    explicit FirmwareDownloadCubit(
        std::shared_ptr<domain::OrbilumeFirmwareDownloadService> service);

    QCoro::Task<> getAllAvailableVersions();
    void downloadLatestWifiFirmware();
    void downloadLatestPremiumFirmware();
    /// Fails with `std::logic_error` before any download was started.
    QCoro::Task<> retryLastDownload();
    void cancelDownload();
    QCoro::Task<> deleteDownloads();
    void reset();

private:
    void downloadLatestFirmware(domain::FirmwareEdition edition);

    std::shared_ptr<domain::OrbilumeFirmwareDownloadService> m_service;
    std::optional<domain::FirmwareEdition> m_lastTriggeredDownload;
    /// Counts the downloads started and cancelled: a failure of a download
    /// that is no longer the current one is not shown.
    quint64 m_downloadRun = 0;
};

} // namespace orbilume::application
