#pragma once

// An entry of a template schedule: it calls a scene or a scene group by the
// exporting gateway's id.

#include "absolute_time_event_template.h"
#include "astro_event_template.h"

#include "core/ordered_map.h"
#include "domain/scenes/light_scene.h"
#include "domain/schedules/schedule.h"

#include <optional>

namespace orbilume::infrastructure {

/// One entry of a template schedule; an unknown "runtimeType" fails.
class ScheduleEntryTemplateDto
    : public dto::DtoUnion<ScheduleEntryTemplateDto, AstroEventTemplate, AbsoluteTimeEventTemplate>
{
    ORBILUME_DTO_UNION(ScheduleEntryTemplateDto)

    static constexpr dto::detail::UnionTable<2> unionTable{
        "runtimeType", "ScheduleEntryTemplateDto", {"astroEvent", "absoluteTimeEvent"}};

    /// The entry with the id of its output; whether that is a scene or a
    /// scene group is not written.
    static ScheduleEntryTemplateDto fromScheduleEntry(const domain::ScheduleEntry &entry);
    /// The entry calling what `scenes` holds for its output id (a scene
    /// group's entry calls the group); nothing when the id is not there.
    std::optional<domain::ScheduleEntry>
    convertToScheduleEntry(const core::OrderedMap<QString, domain::LightScene> &scenes) const;
};

} // namespace orbilume::infrastructure
