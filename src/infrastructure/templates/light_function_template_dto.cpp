/*
 * Converts light functions between the domain classes and the template union, with a branch per
 * kind in each direction. Going out, the kind is found by dynamic casts and its settings are
 * copied into the matching case; coming back, the held case is visited and a new domain object is
 * built from it. Both directions must agree on fields and units: brightness crosses as a DALI
 * value. Live readings, such as the current sensor value, are not carried over.
 */
#include "light_function_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

using namespace domain;

ORBILUME_DTO_UNION_DEFINE(LightFunctionTemplateDto)

LightFunctionTemplateDto
LightFunctionTemplateDto::fromLightFunction(const domain::LightFunction &function)
{
    // The casts run in order and the first match returns, so a class derived from another kind
    // would have to be tested before its base.
    if (const auto *onOff = dynamic_cast<const OnOffFunction *>(&function)) {
        return TemplateOnOff({.isOn = onOff->isOn()});
    }
    if (const auto *presence = dynamic_cast<const PresenceDetection *>(&function)) {
        const BaseLight &base = presence->baseLight();
        // The nested base light is flattened into four fields, which the way back regroups.
        // Designated initializers must follow the order in which the fields are declared.
        return TemplatePresenceDetection({
            .isActive = presence->active(),
            .shutOffDelayMinutes = presence->shutOffDelay(),
            .automaticMode = presence->automaticMode(),
            .isBaseLightActive = base.active.isOn,
            .baseLightBrightnessDali = base.brightness.daliValue(),
            .isFollowUpActive = base.timeDurationMode.isOn,
            .followUpTimeMinutes = base.followUpTime.value,
        });
    }
    if (const auto *fixed = dynamic_cast<const FixedBrightness *>(&function)) {
        return TemplateFixedBrightness({.daliBrightness = fixed->brightness().daliValue()});
    }
    if (const auto *automatic = dynamic_cast<const AutomaticBrightness *>(&function)) {
        // Without a correction both of its fields stay empty; with one, each is copied by itself,
        // so a flag of true without a factor keeps the factor empty.
        const std::optional<DynamicValueCorrection> &correction =
            automatic->dynamicValueCorrection();
        return TemplateAutomaticBrightness({
            .nominalValue = automatic->nominalValue(),
            .brightnessDali = automatic->brightness().daliValue(),
            .baseTargetValue = automatic->baseTargetValue().value,
            .shutOffThreshold = automatic->shutOffThreshold(),
            .switchMode = automatic->switchMode(),
            .shutOffDelay = automatic->shutOffDelay(),
            .dynamicValueCorrectionActive = correction ? correction->active : std::nullopt,
            .dynamicValueCorrectionFactor =
                correction ? correction->correctionFactor : std::nullopt,
            .adjustmentSpeed = automatic->adjustmentSpeed(),
            .minDimLevelDali = automatic->minDimLevel()
                                   ? std::optional(automatic->minDimLevel()->daliValue())
                                   : std::nullopt,
        });
    }
    if (const auto *color = dynamic_cast<const FixedColorTemperature *>(&function)) {
        return TemplateFixedColorTemperature({.colorTemperature = color->colorTemperature(),
                                              .hue = color->hue(),
                                              .saturation = color->saturation()});
    }
    // This kind has no settings to copy, so the type alone is the whole result.
    if (dynamic_cast<const AutomaticColorTemperature *>(&function)) {
        return TemplateAutomaticColorTemperature();
    }
    return TemplateOnOff({.isOn = false});
}

domain::LightFunctionPtr LightFunctionTemplateDto::lightFunctionFromTemplate() const
{
    // The branches make pointers to different classes, so the lambda names the common return type
    // that visit needs.
    return visit([](const auto &template_) -> LightFunctionPtr {
        using Case = std::decay_t<decltype(template_)>;
        if constexpr (std::is_same_v<Case, TemplateOnOff>) {
            return std::make_shared<OnOffFunction>(template_.isOn());
        } else if constexpr (std::is_same_v<Case, TemplatePresenceDetection>) {
            return std::make_shared<PresenceDetection>(
                template_.isActive(), template_.shutOffDelayMinutes(), template_.automaticMode(),
                BaseLight{OnState{template_.isBaseLightActive()},
                          Brightness(template_.baseLightBrightnessDali()),
                          OnState{template_.isFollowUpActive()},
                          FollowUpTime(template_.followUpTimeMinutes())});
        } else if constexpr (std::is_same_v<Case, TemplateFixedBrightness>) {
            return std::make_shared<FixedBrightness>(Brightness(template_.daliBrightness()));
        } else if constexpr (std::is_same_v<Case, TemplateAutomaticBrightness>) {
            std::optional<DynamicValueCorrection> correction;
            // This tests whether the values are present, not what they are: a flag of false alone
            // still creates a correction. When both are empty there is none, so a correction with
            // neither value set does not survive a round trip.
            if (template_.dynamicValueCorrectionActive()
                || template_.dynamicValueCorrectionFactor()) {
                correction = DynamicValueCorrection{template_.dynamicValueCorrectionActive(),
                                                    template_.dynamicValueCorrectionFactor()};
            }
            // The minimum dim level is dereferenced only when present, so an absent level stays
            // absent instead of becoming a brightness of 0. The current sensor and target values
            // start empty because the template holds settings only.
            return std::make_shared<AutomaticBrightness>(AutomaticBrightness::Args{
                .adjustmentSpeed = template_.adjustmentSpeed(),
                .baseTargetValue = BaseTargetValue(template_.baseTargetValue()),
                .brightness = Brightness(template_.brightnessDali()),
                .dynamicValueCorrection = correction,
                .minDimLevel = template_.minDimLevelDali()
                                   ? std::optional(Brightness(*template_.minDimLevelDali()))
                                   : std::nullopt,
                .nominalValue = template_.nominalValue(),
                .shutOffDelay = template_.shutOffDelay(),
                .shutOffThreshold = template_.shutOffThreshold(),
                .currentSensorValue = std::nullopt,
                .currentTargetValue = std::nullopt,
                .switchMode = template_.switchMode(),
            });
        } else if constexpr (std::is_same_v<Case, TemplateFixedColorTemperature>) {
            return std::make_shared<FixedColorTemperature>(template_.colorTemperature(),
                                                           template_.hue(), template_.saturation());
        } else {
            // Takes whatever case is not named above, at present only the automatic colour
            // temperature; a new union case needs its own branch before this one.
            return std::make_shared<AutomaticColorTemperature>();
        }
    });
}

} // namespace orbilume::infrastructure
