/*
 * Maps the task modules' JSON enumerations to domain values and back. The forward functions are
 * switches or a comparison; the backward ones have no table of their own but run the forward
 * function over the enumTable entries until the result matches. A changed forward mapping
 * therefore changes the backward one too, and a domain value that no member maps to throws
 * std::logic_error.
 */
#include "task_module_enums.h"

#include "domain/devices/device_enums.h"
#include "domain/light_management/light_function.h"

#include <stdexcept>

namespace orbilume::infrastructure::dto {

domain::AutomaticMode automaticModeOf(GeneralParametersSwitchMode mode)
{
    switch (mode) {
    case GeneralParametersSwitchMode::switchBoth: return domain::AutomaticMode::full;
    case GeneralParametersSwitchMode::onlySwitchOff: return domain::AutomaticMode::half;
    // Switching on only has no automatic mode of its own, so it shares the result of `unknown`.
    case GeneralParametersSwitchMode::onlySwitchOn:
    case GeneralParametersSwitchMode::unknown: break;
    }
    return domain::AutomaticMode::unknown;
}

GeneralParametersSwitchMode generalParametersSwitchModeFromAutomaticMode(domain::AutomaticMode mode)
{
    // For `half` the first entry, onlySwitchOn, maps to `unknown` and is passed over; the second,
    // onlySwitchOff, matches.
    for (const auto &entry : enumTable(GeneralParametersSwitchMode{}).entries) {
        if (automaticModeOf(entry.member) == mode) {
            return entry.member;
        }
    }
    throw std::logic_error("No element");
}

namespace {

/// The one member whose carried domain value is `value`.
template<typename E, typename V, typename Of>
E memberCarrying(V value, Of of)
{
    // E{} only selects the enumTable overload; its value is not used. The result is unambiguous
    // only while `of` maps each member to a different value, otherwise the first match in table
    // order wins.
    for (const auto &entry : enumTable(E{}).entries) {
        if (of(entry.member) == value) {
            return entry.member;
        }
    }
    throw std::logic_error("No element");
}

} // namespace

domain::LongButtonPressAction longButtonPressActionOf(DimMode mode)
{
    switch (mode) {
    case DimMode::onlyDimUp: return domain::LongButtonPressAction::up;
    case DimMode::onlyDimDown: return domain::LongButtonPressAction::down;
    case DimMode::dimBoth: return domain::LongButtonPressAction::both;
    // Leaves the switch for the return below, which also covers a value outside the enumeration.
    case DimMode::dimNone: break;
    }
    return domain::LongButtonPressAction::none;
}

DimMode dimModeFromLongButtonPressAction(domain::LongButtonPressAction action)
{
    // The four dim modes map to four different actions, so `both`, for example, leads back to
    // dimBoth alone.
    return memberCarrying<DimMode>(action, &longButtonPressActionOf);
}

domain::ShortButtonPressAction shortButtonPressActionOf(SwitchMode mode)
{
    switch (mode) {
    case SwitchMode::onlySwitchOn: return domain::ShortButtonPressAction::on;
    case SwitchMode::onlySwitchOff: return domain::ShortButtonPressAction::off;
    case SwitchMode::switchBoth: break;
    }
    // switchBoth ends here, as toggling is the action that both switches on and off.
    return domain::ShortButtonPressAction::onOff;
}

SwitchMode switchModeFromShortButtonPressAction(domain::ShortButtonPressAction action)
{
    return memberCarrying<SwitchMode>(action, &shortButtonPressActionOf);
}

domain::OutputSceneSetting outputSceneSettingOf(OutputSceneState state)
{
    // Anything but switchOnScene gives the second scene, so a new member would need a case of its
    // own to stay reversible.
    return state == OutputSceneState::switchOnScene ? domain::OutputSceneSetting::firstScene
                                                    : domain::OutputSceneSetting::secondScene;
}

OutputSceneState outputSceneStateFromOutputSceneSetting(domain::OutputSceneSetting setting)
{
    return memberCarrying<OutputSceneState>(setting, &outputSceneSettingOf);
}

} // namespace orbilume::infrastructure::dto
