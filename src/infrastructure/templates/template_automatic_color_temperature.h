/*
 * Describes the automatic colour temperature case of a light function in a template, which has no
 * settings.
 */
#pragma once

#include "template_enums.h"

namespace orbilume::infrastructure {

class TemplateAutomaticColorTemperature
{
// The discriminator is the only row, so the runtimeType text alone tells this case from the
// others.
#define ORBILUME_TEMPLATE_AUTOMATIC_COLOR_TEMPERATURE_FIELDS(X)                                    \
    X(QString, runtimeType, "runtimeType", Discriminator,                                          \
      QStringLiteral("automaticColorTemperature"))
    ORBILUME_DTO(TemplateAutomaticColorTemperature,
                 "LightFunctionTemplateDto.automaticColorTemperature",
                 ORBILUME_TEMPLATE_AUTOMATIC_COLOR_TEMPERATURE_FIELDS)
#undef ORBILUME_TEMPLATE_AUTOMATIC_COLOR_TEMPERATURE_FIELDS
};

} // namespace orbilume::infrastructure
