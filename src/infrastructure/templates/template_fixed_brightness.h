/*
 * Holds the fixed-brightness function of a scenario as it stands in a template file.
 */
#pragma once

#include "template_enums.h"

namespace orbilume::infrastructure {

class TemplateFixedBrightness
{
// The discriminator text fixedBrightness is also the suffix of the DTO name below; the two are
// spelled alike.
#define ORBILUME_TEMPLATE_FIXED_BRIGHTNESS_FIELDS(X)                                               \
    X(int, daliBrightness, "daliBrightness", Default, 0)                                           \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("fixedBrightness"))
    ORBILUME_DTO(TemplateFixedBrightness, "LightFunctionTemplateDto.fixedBrightness",
                 ORBILUME_TEMPLATE_FIXED_BRIGHTNESS_FIELDS)
#undef ORBILUME_TEMPLATE_FIXED_BRIGHTNESS_FIELDS
};

} // namespace orbilume::infrastructure
