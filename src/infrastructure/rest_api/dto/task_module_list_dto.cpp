/*
 * Expands the out-of-line definitions behind the two task-module list classes.
 */
#include "task_module_list_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(TaskModuleListEntry)
ORBILUME_DTO_DEFINE(TaskModuleList)

} // namespace orbilume::infrastructure::dto
