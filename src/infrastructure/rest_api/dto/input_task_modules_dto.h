/*
 * Describes four modules that react to an input device, each as a list of rows expanded by
 * ORBILUME_DTO. The two sensor modules derive from ITaskModule and read their input as a sensor
 * group; the two pushbutton modules derive from ITouchDim and read it as a switch, through an
 * override that also works on the interface. The raw `input` and `tagList` stay available, and the
 * ids and tag maps are worked out from them on each call. Rows common to the modules come from
 * shared macros, so a change there reaches all four classes.
 */
#pragma once

// The task modules driven by an input device: automatic light control,
// motion sensor control, touch dim and colour touch dim.

#include "tag.h"
#include "task_module_interfaces.h"
#include "task_module_scenes_dto.h"

namespace orbilume::infrastructure::dto {

/// Constant-light control; its input is a light-sensor group.
class AutomaticLightControl : public ITaskModule
{
// The ORBILUME_TASK_MODULE_ macros receive the same X and add their rows in place. `scenes` has
// the element type that MotionSensorControl uses too, but names its own converter, so the two rows
// must not be swapped or merged. `sceneCount` is a required field of its own and is not worked out
// from `scenes`. `input` and `inputMeasureValue` are optionals: a module without an input or a
// measured value has none, which differs from an empty text or a 0.
#define ORBILUME_AUTOMATIC_LIGHT_CONTROL_FIELDS(X)                                                 \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(bool, isLinkable, "isLinkable", Required)                                                    \
    X(std::optional<QString>, input, "input", Optional)                                            \
    X(bool, tooBright, "tooBright", Required)                                                      \
    X(AutomaticLightControlGeneralParameters, generalParameters, "generalParameters", Required)    \
    X(AutomaticLightControlSpecificParameters, specificParameters, "specificParameters", Required) \
    X(qint64, sceneCount, "sceneCount", Required)                                                  \
    X(QList<TaskModuleScene>, scenes, "scenes", Custom, detail::AutomaticLightControlConverter)    \
    X(QList<OutputLevelRatio>, outputLevelRatio, "outputLevelRatio", Default)                      \
    X(QString, url, "url", Default)                                                                \
    X(std::optional<qint64>, inputMeasureValue, "inputMeasureValue", Optional)                     \
    ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                          \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(QList<QString>, tagList, "tags", Default)
    // The quoted name is written out and not formed from the class name, so renaming the class
    // leaves it as it is; each of the four modules has its own.
    ORBILUME_DTO(AutomaticLightControl, "TaskModule.automaticlightcontrol",
                 ORBILUME_AUTOMATIC_LIGHT_CONTROL_FIELDS)
#undef ORBILUME_AUTOMATIC_LIGHT_CONTROL_FIELDS

    /// The light-sensor group's id taken from `input`.
    std::optional<QString> inputSensorGroupId() const;
    // The tags of `tagList` keyed by tag key. The map is built anew on each call, so keep the
    // result when looking up several keys.
    TagMap tags() const;
};

/// Presence control; its input is a motion-sensor group.
class MotionSensorControl : public ITaskModule
{
// `input` is a plain text with a fallback here, while the other three modules hold it as an
// optional: a missing key reads as "", so test for the empty text or use `inputSensorGroupId`. The
// states `motionDetected` and `isMotionControlSwitchedOn` are required, so a missing one is not
// taken for false. `isLinkable` is required as well, unlike in the pushbutton modules, where it
// falls back to false.
#define ORBILUME_MOTION_SENSOR_CONTROL_FIELDS(X)                                                   \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(bool, isLinkable, "isLinkable", Required)                                                    \
    X(bool, motionDetected, "motionDetected", Required)                                            \
    X(bool, isMotionControlSwitchedOn, "isMotionControlSwitchedOn", Required)                      \
    X(MotionSensorControlGeneralParameters, generalParameters, "generalParameters", Required)      \
    X(QString, input, "input", Default)                                                            \
    X(QString, url, "url", Default)                                                                \
    X(QList<TaskModuleScene>, scenes, "scenes", Custom, detail::MotionSensorControlConverter)      \
    X(std::optional<OrbilumeBaseLight>, baseLight, "baseLight", Optional)                          \
    ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                          \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(QList<QString>, tagList, "tags", Default)
    // The list has to be complete before this line, including the shared rows and the converter
    // named for `scenes`, which come from the included headers.
    ORBILUME_DTO(MotionSensorControl, "TaskModule.motionsensorcontrol",
                 ORBILUME_MOTION_SENSOR_CONTROL_FIELDS)
#undef ORBILUME_MOTION_SENSOR_CONTROL_FIELDS

    /// The motion-sensor group's id taken from `input`; none for the empty input.
    std::optional<QString> inputSensorGroupId() const;
    // Built from `tagList`, which keeps the texts as they were received.
    TagMap tags() const;
};

/// A pushbutton that switches and dims its outputs, or calls scenes.
class TouchDim : public ITouchDim
{
// Of the rows written out here only `outputMode` is required. The others have a fallback or are
// optional: without their keys, `dimMode` reads as dimNone, `doubleClickAction` as doNothing and
// `switchMode` as switchBoth, so a fallback cannot be told from the same value sent by the
// gateway. `outputSceneCount` has no such fallback and stays empty, which keeps "not reported"
// apart from 0; it is also separate from the size of `outputScenes`.
#define ORBILUME_TOUCH_DIM_FIELDS(X)                                                               \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(OutputMode, outputMode, "outputMode", Required)                                              \
    X(DimMode, dimMode, "dimMode", Default, DimMode::dimNone)                                      \
    X(QString, url, "url", Default)                                                                \
    X(MinMaxValue, dimSpeed, "dimSpeed", Default)                                                  \
    X(MinMaxValue, dimStep, "dimStep", Default)                                                    \
    X(QList<OutputScene>, outputScenes, "outputScenes", Default)                                   \
    X(DimToLevel, dimToLevel, "dimToLevel", Default)                                               \
    X(DoubleClickAction, doubleClickAction, "doubleClickAction", Default,                          \
      DoubleClickAction::doNothing)                                                                \
    X(SwitchMode, switchMode, "switchMode", Default, SwitchMode::switchBoth)                       \
    X(std::optional<QString>, input, "input", Optional)                                            \
    ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                          \
    X(std::optional<qint64>, outputSceneCount, "outputSceneCount", Optional)                       \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(bool, isLinkable, "isLinkable", Default, false)                                              \
    X(QList<QString>, tagList, "tags", Default)
    ORBILUME_DTO(TouchDim, "TaskModule.touchdim", ORBILUME_TOUCH_DIM_FIELDS)
#undef ORBILUME_TOUCH_DIM_FIELDS

    std::optional<QString> inputSwitchId() const override;
    // Built from `tagList`; the member has that name so that `tags` is free for this method.
    TagMap tags() const;
};

/// A pushbutton that changes the colour of its outputs.
class ColorTouchDim : public ITouchDim
{
// Differs from TouchDim in two ways: `colorMode` replaces `outputMode` as the required mode, and
// there is no `outputSceneCount`, so code that handles both kinds has to count `outputScenes`. The
// fallbacks for dimming, double click and switching are written out again here; a change to one of
// them has to be made in both lists to keep the two pushbutton kinds alike.
#define ORBILUME_COLOR_TOUCH_DIM_FIELDS(X)                                                         \
    X(ColorMode, colorMode, "colorMode", Required)                                                 \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(DimMode, dimMode, "dimMode", Default, DimMode::dimNone)                                      \
    X(QString, url, "url", Default)                                                                \
    X(MinMaxValue, dimSpeed, "dimSpeed", Default)                                                  \
    X(MinMaxValue, dimStep, "dimStep", Default)                                                    \
    X(QList<OutputScene>, outputScenes, "outputScenes", Default)                                   \
    X(DimToLevel, dimToLevel, "dimToLevel", Default)                                               \
    X(DoubleClickAction, doubleClickAction, "doubleClickAction", Default,                          \
      DoubleClickAction::doNothing)                                                                \
    X(SwitchMode, switchMode, "switchMode", Default, SwitchMode::switchBoth)                       \
    X(std::optional<QString>, input, "input", Optional)                                            \
    ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                          \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(bool, isLinkable, "isLinkable", Default, false)                                              \
    X(QList<QString>, tagList, "tags", Default)
    // `colorMode` stands before the identity rows, so the expanded fields start with it, unlike in
    // the other three modules.
    ORBILUME_DTO(ColorTouchDim, "TaskModule.colortouchdim", ORBILUME_COLOR_TOUCH_DIM_FIELDS)
#undef ORBILUME_COLOR_TOUCH_DIM_FIELDS

    std::optional<QString> inputSwitchId() const override;
    // Like the other modules' maps, worked out from `tagList` at the time of the call and not
    // stored.
    TagMap tags() const;
};

} // namespace orbilume::infrastructure::dto
