#pragma once

// The time schedules of a template file: their entries call scenes or scene
// groups by the exporting gateway's ids.

#include "template_enums.h"

#include "core/ordered_map.h"
#include "domain/scenes/light_scene.h"
#include "domain/schedules/schedule.h"

#include <optional>

namespace orbilume::infrastructure {

/// A time of day: "hour" and "minute".
class TimeTemplateDto
{
#define ORBILUME_TIME_TEMPLATE_FIELDS(X)                                                           \
    X(int, hour, "hour", Default, 0)                                                               \
    X(int, minute, "minute", Default, 0)
    ORBILUME_DTO(TimeTemplateDto, "Time", ORBILUME_TIME_TEMPLATE_FIELDS)
#undef ORBILUME_TIME_TEMPLATE_FIELDS

    static TimeTemplateDto create(const domain::Time &time);
    domain::Time toTime() const
    {
        return domain::Time(hour(), minute());
    }
};

class AstroEventTemplate
{
#define ORBILUME_ASTRO_EVENT_TEMPLATE_FIELDS(X)                                                    \
    X(core::OrderedSet<domain::Weekday>, weekdays, "weekdays", Default)                            \
    X(domain::AstroEventType, type, "type", Default, domain::AstroEventType::sunrise)              \
    X(TimeTemplateDto, maxTime, "maxTime", Default)                                                \
    X(TimeTemplateDto, minTime, "minTime", Default)                                                \
    X(int, offset, "offset", Default, 0)                                                           \
    X(QString, outputId, "outputId", Default)                                                      \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("astroEvent"))
    ORBILUME_DTO(AstroEventTemplate, "ScheduleEntryTemplateDto.astroEvent",
                 ORBILUME_ASTRO_EVENT_TEMPLATE_FIELDS)
#undef ORBILUME_ASTRO_EVENT_TEMPLATE_FIELDS
};

class AbsoluteTimeEventTemplate
{
#define ORBILUME_ABSOLUTE_TIME_EVENT_TEMPLATE_FIELDS(X)                                            \
    X(core::OrderedSet<domain::Weekday>, weekdays, "weekdays", Default)                            \
    X(TimeTemplateDto, time, "time", Default)                                                      \
    X(QString, outputId, "outputId", Default)                                                      \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("absoluteTimeEvent"))
    ORBILUME_DTO(AbsoluteTimeEventTemplate, "ScheduleEntryTemplateDto.absoluteTimeEvent",
                 ORBILUME_ABSOLUTE_TIME_EVENT_TEMPLATE_FIELDS)
#undef ORBILUME_ABSOLUTE_TIME_EVENT_TEMPLATE_FIELDS
};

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
