/*
 * Instantiates the DTO support code for TemplateFixedBrightness through ORBILUME_DTO_DEFINE.
 */
#include "template_fixed_brightness.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(TemplateFixedBrightness)

} // namespace orbilume::infrastructure
