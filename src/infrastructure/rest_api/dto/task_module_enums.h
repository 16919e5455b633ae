#pragma once

// The kinds and modes that the task modules carry as enumeration strings.

#include "dto_support.h"

namespace orbilume::domain {
enum class AutomaticMode;
enum class LongButtonPressAction;
enum class ShortButtonPressAction;
enum class OutputSceneSetting;
} // namespace orbilume::domain

namespace orbilume::infrastructure::dto {

/// The type of a task module; the member names equal their JSON strings, so a
/// member's name is also the "type" sent when a module is created.
enum class TaskModuleType
{
    automaticcolorcontrol,
    automaticlightcontrol,
    booleansequencer,
    colortouchdim,
    colorsequencer,
    motionsensorcontrol,
    scenesequencer,
    thresholdcontrol,
    touchdim,
    unknown,
};
constexpr detail::EnumTable<TaskModuleType, 10> enumTable(TaskModuleType)
{
    using T = TaskModuleType;
    return {"TaskModuleType",
            {{{T::automaticcolorcontrol, "automaticcolorcontrol", "automaticcolorcontrol"},
              {T::automaticlightcontrol, "automaticlightcontrol", "automaticlightcontrol"},
              {T::booleansequencer, "booleansequencer", "booleansequencer"},
              {T::colortouchdim, "colortouchdim", "colortouchdim"},
              {T::colorsequencer, "colorsequencer", "colorsequencer"},
              {T::motionsensorcontrol, "motionsensorcontrol", "motionsensorcontrol"},
              {T::scenesequencer, "scenesequencer", "scenesequencer"},
              {T::thresholdcontrol, "thresholdcontrol", "thresholdcontrol"},
              {T::touchdim, "touchdim", "touchdim"},
              {T::unknown, "unknown", "unknown"}}}};
}

/// The long-press behaviour of a touch dim.
enum class DimMode
{
    onlyDimUp,
    onlyDimDown,
    dimBoth,
    dimNone
};
constexpr detail::EnumTable<DimMode, 4> enumTable(DimMode)
{
    return {"DimMode",
            {{{DimMode::onlyDimUp, "onlyDimUp", "OnlyDimUp"},
              {DimMode::onlyDimDown, "onlyDimDown", "OnlyDimDown"},
              {DimMode::dimBoth, "dimBoth", "DimBoth"},
              {DimMode::dimNone, "dimNone", "DimNone"}}}};
}

/// The long-press action a dim mode stands for.
domain::LongButtonPressAction longButtonPressActionOf(DimMode mode);
/// The one member that stands for the long-press action.
DimMode dimModeFromLongButtonPressAction(domain::LongButtonPressAction action);

/// The short-press behaviour of a touch dim.
enum class SwitchMode
{
    onlySwitchOn,
    onlySwitchOff,
    switchBoth
};
constexpr detail::EnumTable<SwitchMode, 3> enumTable(SwitchMode)
{
    return {"SwitchMode",
            {{{SwitchMode::onlySwitchOn, "onlySwitchOn", "OnlySwitchOn"},
              {SwitchMode::onlySwitchOff, "onlySwitchOff", "OnlySwitchOff"},
              {SwitchMode::switchBoth, "switchBoth", "SwitchBoth"}}}};
}

/// The short-press action a switch mode stands for.
domain::ShortButtonPressAction shortButtonPressActionOf(SwitchMode mode);
/// The one member that stands for the short-press action.
SwitchMode switchModeFromShortButtonPressAction(domain::ShortButtonPressAction action);

/// How a motion sensor control switches the light; distinct from the domain
/// enumeration of the same name.
enum class GeneralParametersSwitchMode
{
    onlySwitchOn,
    onlySwitchOff,
    switchBoth,
    unknown
};
constexpr detail::EnumTable<GeneralParametersSwitchMode, 4> enumTable(GeneralParametersSwitchMode)
{
    using M = GeneralParametersSwitchMode;
    return {"GeneralParametersSwitchMode",
            {{{M::onlySwitchOn, "onlySwitchOn", "OnlySwitchOn"},
              {M::onlySwitchOff, "onlySwitchOff", "OnlySwitchOff"},
              {M::switchBoth, "switchBoth", "SwitchBoth"},
              {M::unknown, "unknown", "Unknown"}}}};
}

/// The presence mode a switch mode stands for: `switchBoth` is fully
/// automatic, `onlySwitchOff` semi-automatic, the others unknown.
domain::AutomaticMode automaticModeOf(GeneralParametersSwitchMode mode);
/// The first member, in declaration order, that stands for the presence
/// mode; so `unknown` gives `onlySwitchOn`. Throws std::logic_error ("No
/// element") for a mode no member stands for.
GeneralParametersSwitchMode
generalParametersSwitchModeFromAutomaticMode(domain::AutomaticMode mode);

/// What a double click on a touch-dim pushbutton does.
enum class DoubleClickAction
{
    doNothing,
    dimUpDownCompletely
};
constexpr detail::EnumTable<DoubleClickAction, 2> enumTable(DoubleClickAction)
{
    return {
        "DoubleClickAction",
        {{{DoubleClickAction::doNothing, "doNothing", "DoNothing"},
          {DoubleClickAction::dimUpDownCompletely, "dimUpDownCompletely", "DimUpDownCompletely"}}}};
}

/// What a colour touch dim changes.
enum class ColorMode
{
    colorTemperature,
    hueSaturation
};
constexpr detail::EnumTable<ColorMode, 2> enumTable(ColorMode)
{
    return {"ColorMode",
            {{{ColorMode::colorTemperature, "colorTemperature", "ColorTemperature"},
              {ColorMode::hueSaturation, "hueSaturation", "HueSaturation"}}}};
}

/// The kinds of scene call a scene sequencer reacts to.
enum class SceneCallCategory
{
    systemcontrol,
    systemlight,
    systemtaskmodule,
    systemtechnology,
    systemany,
    unknown,
};
constexpr detail::EnumTable<SceneCallCategory, 6> enumTable(SceneCallCategory)
{
    using C = SceneCallCategory;
    return {"SceneCallCategory",
            {{{C::systemcontrol, "systemcontrol", "systemcontrol"},
              {C::systemlight, "systemlight", "systemlight"},
              {C::systemtaskmodule, "systemtaskmodule", "systemtaskmodule"},
              {C::systemtechnology, "systemtechnology", "systemtechnology"},
              {C::systemany, "systemany", "systemany"},
              {C::unknown, "unknown", "unknown"}}}};
}

// The output modes: three separate enumerations with the same strings, so a
// member of one never equals a member of another.

/// The general output mode of a task module.
enum class Mode
{
    lightMode,
    sceneMode,
    mixedMode
};
constexpr detail::EnumTable<Mode, 3> enumTable(Mode)
{
    return {"Mode",
            {{{Mode::lightMode, "lightMode", "LightMode"},
              {Mode::sceneMode, "sceneMode", "SceneMode"},
              {Mode::mixedMode, "mixedMode", "MixedMode"}}}};
}

/// The output mode on switching on.
enum class SwitchOn
{
    lightMode,
    sceneMode,
    mixedMode
};
constexpr detail::EnumTable<SwitchOn, 3> enumTable(SwitchOn)
{
    return {"SwitchOn",
            {{{SwitchOn::lightMode, "lightMode", "LightMode"},
              {SwitchOn::sceneMode, "sceneMode", "SceneMode"},
              {SwitchOn::mixedMode, "mixedMode", "MixedMode"}}}};
}

/// The output mode on switching off.
enum class SwitchOff
{
    lightMode,
    sceneMode,
    mixedMode
};
constexpr detail::EnumTable<SwitchOff, 3> enumTable(SwitchOff)
{
    return {"SwitchOff",
            {{{SwitchOff::lightMode, "lightMode", "LightMode"},
              {SwitchOff::sceneMode, "sceneMode", "SceneMode"},
              {SwitchOff::mixedMode, "mixedMode", "MixedMode"}}}};
}

/// Whether a touch dim's output scene is called on switching on or off.
enum class OutputSceneState
{
    switchOnScene,
    switchOffScene
};
constexpr detail::EnumTable<OutputSceneState, 2> enumTable(OutputSceneState)
{
    return {"OutputSceneState",
            {{{OutputSceneState::switchOnScene, "switchOnScene", "SwitchOnScene"},
              {OutputSceneState::switchOffScene, "switchOffScene", "SwitchOffScene"}}}};
}

/// The output scene of a toggle pushbutton that the state stands for:
/// `switchOnScene` the first, `switchOffScene` the second.
domain::OutputSceneSetting outputSceneSettingOf(OutputSceneState state);
OutputSceneState outputSceneStateFromOutputSceneSetting(domain::OutputSceneSetting setting);

} // namespace orbilume::infrastructure::dto
