#pragma once

// What a template's scene does with one group: the six kinds of light
// function, told apart by "runtimeType", which is written last.

#include "template_enums.h"

#include "domain/light_management/light_function.h"

namespace orbilume::infrastructure {

class TemplateOnOff
{
#define ORBILUME_TEMPLATE_ON_OFF_FIELDS(X)                                                         \
    X(bool, isOn, "isOn", Default, false)                                                          \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("onOff"))
    ORBILUME_DTO(TemplateOnOff, "LightFunctionTemplateDto.onOff", ORBILUME_TEMPLATE_ON_OFF_FIELDS)
#undef ORBILUME_TEMPLATE_ON_OFF_FIELDS
};

class TemplatePresenceDetection
{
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

class TemplateFixedBrightness
{
#define ORBILUME_TEMPLATE_FIXED_BRIGHTNESS_FIELDS(X)                                               \
    X(int, daliBrightness, "daliBrightness", Default, 0)                                           \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("fixedBrightness"))
    ORBILUME_DTO(TemplateFixedBrightness, "LightFunctionTemplateDto.fixedBrightness",
                 ORBILUME_TEMPLATE_FIXED_BRIGHTNESS_FIELDS)
#undef ORBILUME_TEMPLATE_FIXED_BRIGHTNESS_FIELDS
};

/// The six keys after the first four are written only when set.
class TemplateAutomaticBrightness
{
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
    ORBILUME_DTO(TemplateAutomaticBrightness, "LightFunctionTemplateDto.automaticBrightness",
                 ORBILUME_TEMPLATE_AUTOMATIC_BRIGHTNESS_FIELDS)
#undef ORBILUME_TEMPLATE_AUTOMATIC_BRIGHTNESS_FIELDS
};

class TemplateFixedColorTemperature
{
#define ORBILUME_TEMPLATE_FIXED_COLOR_TEMPERATURE_FIELDS(X)                                        \
    X(int, colorTemperature, "colorTemperature", Default, 0)                                       \
    X(int, hue, "hue", Default, 0)                                                                 \
    X(int, saturation, "saturation", Default, 0)                                                   \
    X(QString, runtimeType, "runtimeType", Discriminator, QStringLiteral("fixedColorTemperature"))
    ORBILUME_DTO(TemplateFixedColorTemperature, "LightFunctionTemplateDto.fixedColorTemperature",
                 ORBILUME_TEMPLATE_FIXED_COLOR_TEMPERATURE_FIELDS)
#undef ORBILUME_TEMPLATE_FIXED_COLOR_TEMPERATURE_FIELDS
};

class TemplateAutomaticColorTemperature
{
#define ORBILUME_TEMPLATE_AUTOMATIC_COLOR_TEMPERATURE_FIELDS(X)                                    \
    X(QString, runtimeType, "runtimeType", Discriminator,                                          \
      QStringLiteral("automaticColorTemperature"))
    ORBILUME_DTO(TemplateAutomaticColorTemperature,
                 "LightFunctionTemplateDto.automaticColorTemperature",
                 ORBILUME_TEMPLATE_AUTOMATIC_COLOR_TEMPERATURE_FIELDS)
#undef ORBILUME_TEMPLATE_AUTOMATIC_COLOR_TEMPERATURE_FIELDS
};

/// One light function of a template scene; an unknown "runtimeType" fails.
class LightFunctionTemplateDto
    : public dto::DtoUnion<LightFunctionTemplateDto, TemplateOnOff, TemplatePresenceDetection,
                           TemplateFixedBrightness, TemplateAutomaticBrightness,
                           TemplateFixedColorTemperature, TemplateAutomaticColorTemperature>
{
    ORBILUME_DTO_UNION(LightFunctionTemplateDto)

    static constexpr dto::detail::UnionTable<6> unionTable{
        "runtimeType",
        "LightFunctionTemplateDto",
        {"onOff", "presenceDetection", "fixedBrightness", "automaticBrightness",
         "fixedColorTemperature", "automaticColorTemperature"}};

    /// The template of a scene's light function; a kind a template cannot
    /// hold (the placeholder of a group without lights) is "off".
    static LightFunctionTemplateDto fromLightFunction(const domain::LightFunction &function);
    /// The light function, its values taken as they stand.
    domain::LightFunctionPtr lightFunctionFromTemplate() const;
};

} // namespace orbilume::infrastructure
