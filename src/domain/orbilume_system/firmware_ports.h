#pragma once

#include "firmware.h"

#include "core/stream.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace orbilume::domain {

// The ports the firmware services call; the program implements them on the
// documents folder, the cloud portal and the gateway's system API.

/// The firmware packages stored on the PC.
class LocalFirmwareStorage
{
public:
    virtual ~LocalFirmwareStorage() = default;

    /// Refreshes the stored copy of the firmware delivered with the program.
    virtual QCoro::Task<> copyFirmwareAssetsToApplicationDocuments() = 0;

    /// The newest stored package of the edition; the empty package when none.
    virtual QCoro::Task<Firmware> getFirmware(FirmwareEdition edition) = 0;
    virtual QCoro::Task<FirmwareVersion> getHighestLocalVersion(FirmwareEdition edition) = 0;
    virtual QCoro::Task<> deleteDownloadedUpdateFiles(FirmwareEdition edition) = 0;
};

/// Downloads firmware packages from the cloud portal into local storage.
class RemoteFirmwareAdapter
{
public:
    virtual ~RemoteFirmwareAdapter() = default;

    /// A failed download raises `FirmwareErrorException(downloadError)` and
    /// runs `onError`.
    virtual QCoro::Task<> downloadLatestFirmware(FirmwareEdition edition,
                                                 std::function<void()> onError) = 0;
    /// Download progress in percent, 100 at the end.
    virtual core::Stream<int> progress() const = 0;
    /// The invalid version when the portal offers none.
    virtual QCoro::Task<FirmwareVersion> getRemoteVersion(FirmwareEdition edition) = 0;
    virtual QCoro::Task<> cancelDownload() = 0;
};

/// Serves a package to the gateway and follows its update.
class OrbilumeFirmwareUpdateAdapter
{
public:
    virtual ~OrbilumeFirmwareUpdateAdapter() = default;

    /// `onFileServerError` runs when the PC's file server fails.
    virtual QCoro::Task<> updateFirmware(Firmware firmware,
                                         std::function<void()> onFileServerError) = 0;
    /// Stops following the update and stops the file server.
    virtual QCoro::Task<> finishFirmwareUpdate() = 0;
    virtual QCoro::Task<FirmwareUpdateInformation>
    getFirmwareUpdateInformation(bool increasedTimeout = false) = 0;
    /// The announced and polled states of the running update.
    virtual core::Stream<FirmwareUpdateInformation> firmwareUpdateInformation() const = 0;
    /// Puts the firmware delivered with the program into local storage.
    virtual QCoro::Task<> copyFirmwareAssetsToDocuments() = 0;
};

/// Reboots or resets the gateway.
class OrbilumeManagementAdapter
{
public:
    virtual ~OrbilumeManagementAdapter() = default;

    virtual QCoro::Task<> reboot() = 0;
    virtual QCoro::Task<> resetOrbilumeToFactorySettings() = 0;
};

/// Finds and runs the configuration migrations a gateway needs.
class ConfigurationMigrationAdapter
{
public:
    virtual ~ConfigurationMigrationAdapter() = default;

    /// The required migrations; never `noMigrationRequired`.
    virtual QCoro::Task<QList<MigrationRequireInformation>> getRequiredMigration() = 0;
    /// The state of the legacy structure database.
    virtual QCoro::Task<MigrationRequireInformation> getStructureMigrationRequired() = 0;
    virtual QCoro::Task<> executeMigration() = 0;
};

} // namespace orbilume::domain
