#pragma once

// The gateway's list of task modules ("rest/devices/taskmodules").

#include "light_dto.h"
#include "task_module_enums.h"

namespace orbilume::infrastructure::dto {

/// One module of the list; the module itself is read by its id, or found
/// under its url in the combined answer.
class TaskModuleListEntry : public IDto
{
#define ORBILUME_TASK_MODULE_LIST_ENTRY_FIELDS(X)                                                  \
    X(bool, active, "active", Required)                                                            \
    X(QString, id, "id", Id)                                                                       \
    X(QString, name, "name", Required)                                                             \
    X(TaskModuleType, type, "type", Required)                                                      \
    X(QString, url, "url", Required)
    ORBILUME_DTO(TaskModuleListEntry, "TaskModuleListEntry", ORBILUME_TASK_MODULE_LIST_ENTRY_FIELDS)
#undef ORBILUME_TASK_MODULE_LIST_ENTRY_FIELDS
};

class TaskModuleList
{
#define ORBILUME_TASK_MODULE_LIST_FIELDS(X)                                                        \
    X(qint64, moduleCount, "moduleCount", Default, -1)                                             \
    X(QList<TaskModuleListEntry>, modules, "modules", Default)                                     \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(TaskModuleList, "TaskModuleList", ORBILUME_TASK_MODULE_LIST_FIELDS)
#undef ORBILUME_TASK_MODULE_LIST_FIELDS
};

} // namespace orbilume::infrastructure::dto
