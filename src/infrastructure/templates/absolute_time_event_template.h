/*
 * Describes a schedule entry as JSON data: a set of weekdays, a time and the id of an output. The
 * field list feeds the DTO macro, and the fixed "runtimeType" text "absoluteTimeEvent" marks this
 * kind among the schedule entry templates.
 */
#pragma once

#include "template_enums.h"
#include "time_template_dto.h"

#include "core/ordered_set.h"

namespace orbilume::infrastructure {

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

} // namespace orbilume::infrastructure
