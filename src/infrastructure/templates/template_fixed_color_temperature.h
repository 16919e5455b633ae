/*
 * Holds the fixed-color-temperature function of a scenario as it stands in a template file, with
 * hue and saturation beside the temperature.
 */
#pragma once

#include "template_enums.h"

namespace orbilume::infrastructure {

class TemplateFixedColorTemperature
{
// The list is passed to ORBILUME_DTO as a macro and undefined right after, so it does not leak
// into files that include this header.
#define ORBILUME_TEMPLATE_FIXED_COLOR_TEMPERATURE_FIELDS(X)                                        \
    X(int, colorTemperature, "colorTemperature", Default, 0)                                       \
    X(int, hue, "hue", Default, 0)                                                                 \
    X(int, saturation, "saturation", Default, 0)                                                   \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("fixedColorTemperature"))
    ORBILUME_DTO(TemplateFixedColorTemperature, "LightFunctionTemplateDto.fixedColorTemperature",
                 ORBILUME_TEMPLATE_FIXED_COLOR_TEMPERATURE_FIELDS)
#undef ORBILUME_TEMPLATE_FIXED_COLOR_TEMPERATURE_FIELDS
};

} // namespace orbilume::infrastructure
