/*
 * Describes the automatic brightness case of a light function in a template: four integers that
 * default to 0, six optional settings and a fixed runtimeType that marks the case.
 */
#pragma once

#include "template_enums.h"

namespace orbilume::infrastructure {

/// The six keys after the first four are written only when set.
class TemplateAutomaticBrightness
{
// The optional rows keep "not set" apart from a real zero or false: a shutOffDelay of 0 is a
// value, an empty one is none. The first four cannot make this distinction, as their default is 0
// itself.
#define ORBILUME_TEMPLATE_AUTOMATIC_BRIGHTNESS_FIELDS(X)                                           \
    X(int, nominalValue, "nominalValue", Default, 0)                                               \
    X(int, brightnessDali, "brightnessDali", Default, 0)                                           \
    X(int, baseTargetValue, "baseTargetValue", Default, 0)                                         \
    X(int, shutOffThreshold, "shutOffThreshold", Default, 0)                                       \
    X(std::optional<domain::GeneralParametersSwitchMode>, switchMode, "switchMode", Optional)      \
    X(std::optional<int>, shutOffDelay, "shutOffDelay", Optional)                                  \
    X(std::optional<bool>, dynamicValueCorrectionActive, "dynamicValueCorrectionActive", Optional) \
    X(std::optional<int>, dynamicValueCorrectionFactor, "dynamicValueCorrectionFactor", Optional)  \
    X(std::optional<domain::AdjustmentSpeed>, adjustmentSpeed, "adjustmentSpeed", Optional)        \
    X(std::optional<int>, minDimLevelDali, "minDimLevelDali", Optional)                            \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("automaticBrightness"))
    // The part of the name after the dot is the same text as the runtimeType value above; keep the
    // two in step.
    ORBILUME_DTO(TemplateAutomaticBrightness, "LightFunctionTemplateDto.automaticBrightness",
                 ORBILUME_TEMPLATE_AUTOMATIC_BRIGHTNESS_FIELDS)
#undef ORBILUME_TEMPLATE_AUTOMATIC_BRIGHTNESS_FIELDS
};

} // namespace orbilume::infrastructure
