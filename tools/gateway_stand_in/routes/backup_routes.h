#pragma once

#include "route_module.h"

namespace orbilume::tools {

/// The gateway's backups:
/// - POST "rest/system/backup?backupName=N" starts an archive "N.tar.gz" of
///   the whole configuration; the backup list shows it from its third read on;
/// - GET "rest/system/backup": {"backupCreationSuccess": true, "backups": [...],
///   "eventSupport": {"active": false}, "saveLocation": ...};
/// - GET "rest/system/backup/archive?backupName=N.tar.gz": the archive, named
///   in the "Content-Disposition" header; DELETE removes it;
/// - POST "rest/system/backup/archive" with an archive as body restores it:
///   its configuration replaces the gateway's (400 for anything else).
class BackupRoutes final : public RouteModule
{
public:
    /// Reads of the list before a new archive shows in it.
    static constexpr int kReadsUntilListed = 3;

    BackupRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;
};

} // namespace orbilume::tools
