#pragma once

#include "template_enums.h"

namespace orbilume::infrastructure {

/// The six keys after the first four are written only when set.
class TemplateAutomaticBrightness
{
#define ORBILUME_TEMPLATE_AUTOMATIC_BRIGHTNESS_FIELDS(X)                                           \
    X(qint64, nominalValue, "nominalValue", Default, 0)                                            \
    X(qint64, brightnessDali, "brightnessDali", Default, 0)                                        \
    X(qint64, baseTargetValue, "baseTargetValue", Default, 0)                                      \
    X(qint64, shutOffThreshold, "shutOffThreshold", Default, 0)                                    \
    X(std::optional<domain::GeneralParametersSwitchMode>, switchMode, "switchMode", Optional)      \
    X(std::optional<qint64>, shutOffDelay, "shutOffDelay", Optional)                               \
    X(std::optional<bool>, dynamicValueCorrectionActive, "dynamicValueCorrectionActive", Optional) \
    X(std::optional<qint64>, dynamicValueCorrectionFactor, "dynamicValueCorrectionFactor",         \
      Optional)                                                                                    \
    X(std::optional<domain::AdjustmentSpeed>, adjustmentSpeed, "adjustmentSpeed", Optional)        \
    X(std::optional<qint64>, minDimLevelDali, "minDimLevelDali", Optional)                         \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("automaticBrightness"))
    ORBILUME_DTO(TemplateAutomaticBrightness, "LightFunctionTemplateDto.automaticBrightness",
                 ORBILUME_TEMPLATE_AUTOMATIC_BRIGHTNESS_FIELDS)
#undef ORBILUME_TEMPLATE_AUTOMATIC_BRIGHTNESS_FIELDS
};

} // namespace orbilume::infrastructure
