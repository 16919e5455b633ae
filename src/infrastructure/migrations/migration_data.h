#pragma once

// The legacy structure as it waits in the gateway's file storage
// ("migration_data.json") between its export and its import.

#include "infrastructure/rest_api/dto/device_type_info_dto.h"
#include "infrastructure/rest_api/dto/structure_dto.h"

namespace orbilume::infrastructure::dto {

/// The projects in reading order (written without their ids) and the
/// device-type records their positions refer to.
class MigrationData
{
#define ORBILUME_MIGRATION_DATA_FIELDS(X)                                                          \
    X(QList<Project>, projects, "projects", Required)                                              \
    X(QList<DeviceTypeInfo>, typeInfo, "typeInfo", Required)
    ORBILUME_DTO(MigrationData, "MigrationData", ORBILUME_MIGRATION_DATA_FIELDS)
#undef ORBILUME_MIGRATION_DATA_FIELDS
};

} // namespace orbilume::infrastructure::dto
