/*
 * Defines the DTO's members here, where the codec for its weekday set is included.
 */
#include "absolute_time_event_template.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"
#include "infrastructure/rest_api/dto/ordered_set_codec.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(AbsoluteTimeEventTemplate)

} // namespace orbilume::infrastructure
