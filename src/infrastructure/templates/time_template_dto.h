/*
 * Carries a time of day between the domain type and a template file, to the minute and in both
 * directions.
 */
#pragma once

#include "domain/time_of_day.h"
#include "infrastructure/rest_api/dto/dto_support.h"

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
    // Passes both numbers on without a range check of its own; with both defaults the result is
    // Time(0, 0).
    domain::Time toTime() const
    {
        return domain::Time(hour(), minute());
    }
};

} // namespace orbilume::infrastructure
