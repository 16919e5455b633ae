/*
 * Instantiates the DTO support code for TimeTemplateDto and converts a domain time into it.
 */
#include "time_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(TimeTemplateDto)

TimeTemplateDto TimeTemplateDto::create(const domain::Time &time)
{
    return TimeTemplateDto({.hour = time.hour(), .minute = time.minute()});
}

} // namespace orbilume::infrastructure
