/*
 * Defines the maintenance classes and the two hand-written methods of OtaUpdate, which interpret
 * its message text and reduce its JSON to a request body.
 */
#include "system_maintenance_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(DiskSpace)
ORBILUME_DTO_DEFINE(StorageFile)
ORBILUME_DTO_DEFINE(FileList)
ORBILUME_DTO_DEFINE(RequiredEventSupport)
ORBILUME_DTO_DEFINE(SystemBackup)
ORBILUME_DTO_DEFINE(IsStructureMigrationDoneResponse)
ORBILUME_DTO_DEFINE(OtaUpdate)

FirmwareUpdateStateEnum OtaUpdate::getLastUpdateMessage() const
{
    const QString &message = lastUpdateMessage();
    // The tests are case-sensitive and the first match wins, so a text with both "Flashing" and
    // "Failed" counts as flashing.
    if (message.contains(QLatin1StringView("Flashing"))) {
        return FirmwareUpdateStateEnum::flashing;
    }
    if (message.contains(QLatin1StringView("Failed"))) {
        return FirmwareUpdateStateEnum::error;
    }
    if (message.contains(QLatin1StringView("UpdateOk"))) {
        return FirmwareUpdateStateEnum::readyForReboot;
    }
    // Any other text, such as "Loading 40%", counts as uploading; only an empty one is idle.
    return message.isEmpty() ? FirmwareUpdateStateEnum::idle : FirmwareUpdateStateEnum::uploading;
}

Json OtaUpdate::toJsonForUpdate() const
{
    Json json = toJson();
    // Removal works by key, so a field added to OtaUpdate is sent too unless it is erased here.
    json.erase("lastUpdateMessage");
    json.erase("credentialsSet");
    json.erase("currentSystemVersion");
    return json;
}

} // namespace orbilume::infrastructure::dto
