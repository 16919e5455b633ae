/*
 * Instantiates the DTO support code for TemplateFixedColorTemperature through ORBILUME_DTO_DEFINE.
 */
#include "template_fixed_color_temperature.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(TemplateFixedColorTemperature)

} // namespace orbilume::infrastructure
