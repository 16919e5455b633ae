/*
 * Holds the presence-detection function of a scenario as it stands in a template file; one field
 * list gives the names, JSON keys and defaults together.
 */
#pragma once

#include "template_enums.h"

namespace orbilume::infrastructure {

class TemplatePresenceDetection
{
// automaticMode defaults to unknown, so a missing choice is taken for neither full nor half. Its
// texts come from the enumTable overload in template_enums.h, which is why that header is
// included. The flags default to false and the numbers to 0.
#define ORBILUME_TEMPLATE_PRESENCE_DETECTION_FIELDS(X)                                             \
    X(bool, isActive, "isActive", Default, false)                                                  \
    X(int, shutOffDelayMinutes, "shutOffDelayMinutes", Default, 0)                                 \
    X(domain::AutomaticMode, automaticMode, "automaticMode", Default,                              \
      domain::AutomaticMode::unknown)                                                              \
    X(bool, isBaseLightActive, "isBaseLightActive", Default, false)                                \
    X(int, baseLightBrightnessDali, "baseLightBrightnessDali", Default, 0)                         \
    X(bool, isFollowUpActive, "isFollowUpActive", Default, false)                                  \
    X(int, followUpTimeMinutes, "followUpTimeMinutes", Default, 0)                                 \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("presenceDetection"))
    ORBILUME_DTO(TemplatePresenceDetection, "LightFunctionTemplateDto.presenceDetection",
                 ORBILUME_TEMPLATE_PRESENCE_DETECTION_FIELDS)
#undef ORBILUME_TEMPLATE_PRESENCE_DETECTION_FIELDS
};

} // namespace orbilume::infrastructure
