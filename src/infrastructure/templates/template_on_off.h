/*
 * Holds the on/off function of a scenario as it stands in a template file.
 */
#pragma once

#include "template_enums.h"

namespace orbilume::infrastructure {

class TemplateOnOff
{
// isOn defaults to false, so a default-filled object means off and not on.
#define ORBILUME_TEMPLATE_ON_OFF_FIELDS(X)                                                         \
    X(bool, isOn, "isOn", Default, false)                                                          \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("onOff"))
    ORBILUME_DTO(TemplateOnOff, "LightFunctionTemplateDto.onOff", ORBILUME_TEMPLATE_ON_OFF_FIELDS)
#undef ORBILUME_TEMPLATE_ON_OFF_FIELDS
};

} // namespace orbilume::infrastructure
