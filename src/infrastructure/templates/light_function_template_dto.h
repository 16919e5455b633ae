#pragma once

// What a template's scene does with one group: the six kinds of light
// function, told apart by "runtimeType", which is written last.

#include "template_automatic_brightness.h"
#include "template_automatic_color_temperature.h"
#include "template_fixed_brightness.h"
#include "template_fixed_color_temperature.h"
#include "template_on_off.h"
#include "template_presence_detection.h"

#include "domain/light_management/light_function.h"

namespace orbilume::infrastructure {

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
