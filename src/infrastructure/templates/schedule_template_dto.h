#pragma once

// The time schedules of a template file: their entries call scenes or scene
// groups by the exporting gateway's ids.

#include "schedule_entry_template_dto.h"

#include "domain/schedules/schedule.h"

namespace orbilume::infrastructure {

class ScheduleTemplateDto
{
#define ORBILUME_SCHEDULE_TEMPLATE_FIELDS(X)                                                       \
    X(QString, id, "id", Default)                                                                  \
    X(QString, name, "name", Default)                                                              \
    X(bool, active, "active", Default, false)                                                      \
    X(core::OrderedSet<ScheduleEntryTemplateDto>, entries, "entries", Default)
    ORBILUME_DTO(ScheduleTemplateDto, "ScheduleTemplateDto", ORBILUME_SCHEDULE_TEMPLATE_FIELDS)
#undef ORBILUME_SCHEDULE_TEMPLATE_FIELDS

    static ScheduleTemplateDto fromSchedule(const domain::Schedule &schedule);
};

} // namespace orbilume::infrastructure
