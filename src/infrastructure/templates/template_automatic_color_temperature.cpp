/*
 * Expands the definition macro for the automatic colour temperature template type.
 */
#include "template_automatic_color_temperature.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(TemplateAutomaticColorTemperature)

} // namespace orbilume::infrastructure
