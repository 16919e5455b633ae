/*
 * Expands the shared DTO definition macro for the `MigrationData` record.
 */
#include "migration_data.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(MigrationData)

} // namespace orbilume::infrastructure::dto
