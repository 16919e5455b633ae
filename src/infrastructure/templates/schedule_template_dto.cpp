/*
 * Turns a domain schedule into its template form, carrying over id, name, active flag and entries.
 * Each entry goes through ScheduleEntryTemplateDto::fromScheduleEntry and is inserted in iteration
 * order; a schedule without entries gives an empty set.
 */
#include "schedule_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"
#include "infrastructure/rest_api/dto/ordered_set_codec.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(ScheduleTemplateDto)

ScheduleTemplateDto ScheduleTemplateDto::fromSchedule(const domain::Schedule &schedule)
{
    core::OrderedSet<ScheduleEntryTemplateDto> entries;
    for (const domain::ScheduleEntry &entry : schedule.entries()) {
        entries.insert(ScheduleEntryTemplateDto::fromScheduleEntry(entry));
    }
    return ScheduleTemplateDto({.id = schedule.id(),
                                .name = schedule.name(),
                                .active = schedule.active(),
                                .entries = entries});
}

} // namespace orbilume::infrastructure
