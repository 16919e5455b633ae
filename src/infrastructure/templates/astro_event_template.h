/*
 * Describes a schedule entry tied to an event such as sunrise as JSON data, with weekdays, an
 * offset, a minimum and a maximum time, and an output id. The field list feeds the DTO macro, and
 * the fixed "runtimeType" text "astroEvent" marks the kind.
 */
#pragma once

#include "template_enums.h"
#include "time_template_dto.h"

#include "core/ordered_set.h"

namespace orbilume::infrastructure {

class AstroEventTemplate
{
// The last argument of a "Default" row is its default value: the event type starts as sunrise and
// the offset as 0.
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

} // namespace orbilume::infrastructure
