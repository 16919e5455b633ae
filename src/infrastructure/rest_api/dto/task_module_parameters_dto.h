/*
 * Declares the small value objects that task modules and their scene memories are built from. Each
 * class is driven by one X-macro field table: every row gives the C++ type, the member name, the
 * JSON key and how the field is treated (Required, Optional or Default with a fallback).
 * ORBILUME_DTO takes the class name, a name text and that table, and the table macro is undefined
 * straight after, so it stays local to its class. Classes named in another class's table stand
 * before it. To add a field, add a row to the table, not a separate member.
 */
#pragma once

// The nested objects of the task modules: parameter sets, outputs, links,
// output modes and scenes, level ratios.

#include "eventing_dto.h"
#include "task_module_enums.h"
#include "task_module_values_dto.h"

namespace orbilume::infrastructure::dto {

// The settings an automatic light control has regardless of scene;
// AutomaticLightControlSceneMemory repeats several of the keys with other types, so the two can't
// be swapped for one another.
class AutomaticLightControlGeneralParameters
{
// switchMode is plain text here, with "SwitchBoth" as its fallback, whereas the motion sensor
// control uses the enum GeneralParametersSwitchMode. A comparison must therefore match the text
// exactly, including its capitals. turnOffThreshold is the one Required row, and an absent
// optional stays distinguishable from a value of 0.
#define ORBILUME_ALC_GENERAL_PARAMETERS_FIELDS(X)                                                  \
    X(MinMaxValue, turnOffThreshold, "turnOffThreshold", Required)                                 \
    X(std::optional<MinMaxValue>, onLevel, "onLevel", Optional)                                    \
    X(std::optional<qint64>, shutOffDelay, "shutOffDelay", Optional)                               \
    X(std::optional<MinMaxValue>, nominalValue, "nominalValue", Optional)                          \
    X(std::optional<bool>, sensorOrientedSpeed, "sensorOrientedSpeed", Optional)                   \
    X(QString, switchMode, "switchMode", Default, QStringLiteral("SwitchBoth"))                    \
    X(MinMaxActiveValue, temporaryNominalValue, "temporaryNominalValue", Default)
    ORBILUME_DTO(AutomaticLightControlGeneralParameters, "AutomaticLightControlGeneralParameters",
                 ORBILUME_ALC_GENERAL_PARAMETERS_FIELDS)
#undef ORBILUME_ALC_GENERAL_PARAMETERS_FIELDS
};

/// The dynamic correction of an automatic light control's setpoint.
class DynamicLightControl
{
// The factor is Required while active falls back to false, so an object that gives only a factor
// describes a correction that is switched off. Check active before using the factor.
#define ORBILUME_DYNAMIC_LIGHT_CONTROL_FIELDS(X)                                                   \
    X(qint64, correctionFactor, "correctionFactor", Required)                                      \
    X(bool, active, "active", Default, false)
    ORBILUME_DTO(DynamicLightControl, "DynamicLightControl", ORBILUME_DYNAMIC_LIGHT_CONTROL_FIELDS)
#undef ORBILUME_DYNAMIC_LIGHT_CONTROL_FIELDS
};

/// The setpoint the gateway calculated.
class CalculatedNominalValue
{
// Wraps a single integer because the JSON holds an object, as in {"value": 500}, and not a bare
// number.
#define ORBILUME_CALCULATED_NOMINAL_VALUE_FIELDS(X) X(qint64, value, "value", Required)
    ORBILUME_DTO(CalculatedNominalValue, "CalculatedNominalValue",
                 ORBILUME_CALCULATED_NOMINAL_VALUE_FIELDS)
#undef ORBILUME_CALCULATED_NOMINAL_VALUE_FIELDS
};

/// The regulation parameters of an automatic light control.
class AutomaticLightControlSpecificParameters
{
// The seven regulation rows are Required here, but AutomaticLightControlSceneMemory has the same
// keys as Optional, and its minDimLevel is a Value instead of a MinMaxValue. A key renamed in one
// table has to be renamed in the other too. A row's type must not contain a bare comma, since the
// preprocessor would split it into two macro arguments; a type with two template arguments needs
// an alias first.
#define ORBILUME_ALC_SPECIFIC_PARAMETERS_FIELDS(X)                                                 \
    X(MinMaxValue, speedUp, "speedUp", Required)                                                   \
    X(MinMaxValue, speedDown, "speedDown", Required)                                               \
    X(MinMaxValue, slowWindow, "slowWindow", Required)                                             \
    X(MinMaxValue, slowWindowStep, "slowWindowStep", Required)                                     \
    X(MinMaxValue, fastWindow, "fastWindow", Required)                                             \
    X(MinMaxValue, fastWindowStep, "fastWindowStep", Required)                                     \
    X(MinMaxValue, minDimLevel, "minDimLevel", Required)                                           \
    X(std::optional<MinMaxActiveValue>, dogleg, "dogleg", Optional)                                \
    X(std::optional<DynamicLightControl>, dynamicLightControl, "dynamicLightControl", Optional)    \
    X(std::optional<CalculatedNominalValue>, calculatedNominalValue, "calculatedNominalValue",     \
      Optional)
    ORBILUME_DTO(AutomaticLightControlSpecificParameters, "AutomaticLightControlSpecificParameters",
                 ORBILUME_ALC_SPECIFIC_PARAMETERS_FIELDS)
#undef ORBILUME_ALC_SPECIFIC_PARAMETERS_FIELDS
};

/// The general parameters of a motion sensor control and of its scene memories.
class MotionSensorControlGeneralParameters
{
// MotionSensorControlSceneMemory embeds this same class under "generalParameters", so a change to
// a row alters the JSON of the module and of each of its scenes. The delay has no fallback,
// whereas the switch mode falls back to switchBoth.
#define ORBILUME_MSC_GENERAL_PARAMETERS_FIELDS(X)                                                  \
    X(qint64, shutOffDelay, "shutOffDelay", Required)                                              \
    X(GeneralParametersSwitchMode, switchMode, "switchMode", Default,                              \
      GeneralParametersSwitchMode::switchBoth)
    ORBILUME_DTO(MotionSensorControlGeneralParameters, "MotionSensorControlGeneralParameters",
                 ORBILUME_MSC_GENERAL_PARAMETERS_FIELDS)
#undef ORBILUME_MSC_GENERAL_PARAMETERS_FIELDS
};

// The general parameters of a boolean sequencer, which consist of its eventing alone.
class BooleanSequencerGeneralParameters
{
// Eventing is Default without a stated value, so the fallback is a default-constructed Eventing.
#define ORBILUME_BOOLEAN_SEQUENCER_GENERAL_PARAMETERS_FIELDS(X)                                    \
    X(Eventing, eventing, "eventing", Default)
    ORBILUME_DTO(BooleanSequencerGeneralParameters, "BooleanSequencerGeneralParameters",
                 ORBILUME_BOOLEAN_SEQUENCER_GENERAL_PARAMETERS_FIELDS)
#undef ORBILUME_BOOLEAN_SEQUENCER_GENERAL_PARAMETERS_FIELDS
};

// The general parameters of a color sequencer; it has the same shape as the boolean sequencer's
// but is a type of its own, so the two don't convert into each other.
class ColorSequencerGeneralParameters
{
#define ORBILUME_COLOR_SEQUENCER_GENERAL_PARAMETERS_FIELDS(X)                                      \
    X(Eventing, eventing, "eventing", Default)
    ORBILUME_DTO(ColorSequencerGeneralParameters, "ColorSequencerGeneralParameters",
                 ORBILUME_COLOR_SEQUENCER_GENERAL_PARAMETERS_FIELDS)
#undef ORBILUME_COLOR_SEQUENCER_GENERAL_PARAMETERS_FIELDS
};

// The general parameters of a scene sequencer, the strictest of the three sequencer classes.
class SceneSequencerGeneralParameters
{
// Eventing is Required here, while the boolean and color sequencers give it a fallback. Keep that
// difference in mind before merging the three tables into one.
#define ORBILUME_SCENE_SEQUENCER_GENERAL_PARAMETERS_FIELDS(X)                                      \
    X(Eventing, eventing, "eventing", Required)
    ORBILUME_DTO(SceneSequencerGeneralParameters, "SceneSequencerGeneralParameters",
                 ORBILUME_SCENE_SEQUENCER_GENERAL_PARAMETERS_FIELDS)
#undef ORBILUME_SCENE_SEQUENCER_GENERAL_PARAMETERS_FIELDS
};

/// The dim-to-level setting of a touch dim.
class DimToLevel
{
// The flag and the level are separate rows, so read dimToLevel first. The fallback of -1 lies
// outside any percentage and so can be told from a real level of 0.
#define ORBILUME_DIM_TO_LEVEL_FIELDS(X)                                                            \
    X(bool, dimToLevel, "dimToLevel", Default, false)                                              \
    X(qint64, dimToLevelInPercent, "dimToLevelInPercent", Default, -1)
    ORBILUME_DTO(DimToLevel, "DimToLevel", ORBILUME_DIM_TO_LEVEL_FIELDS)
#undef ORBILUME_DIM_TO_LEVEL_FIELDS
};

/// A light group that a task module drives.
class Output
{
// The id is marked Required, not Id as in a module's own identity fields, because it refers to
// something else and doesn't identify this object.
#define ORBILUME_OUTPUT_FIELDS(X)                                                                  \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)
    ORBILUME_DTO(Output, "Output", ORBILUME_OUTPUT_FIELDS)
#undef ORBILUME_OUTPUT_FIELDS
};

/// Another task module that a module is linked to.
class Link
{
// The rows equal those of Output, but the separate type keeps a QList<Link> from being passed
// where a QList<Output> is expected.
#define ORBILUME_LINK_FIELDS(X)                                                                    \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)
    ORBILUME_DTO(Link, "Link", ORBILUME_LINK_FIELDS)
#undef ORBILUME_LINK_FIELDS
};

/// How a task module drives its outputs: with light values or with scenes.
class OutputMode
{
// None of the rows has a fallback: the mode, both switching settings and the flag have to be given
// together.
#define ORBILUME_OUTPUT_MODE_FIELDS(X)                                                             \
    X(Mode, mode, "mode", Required)                                                                \
    X(SwitchOn, switchOn, "switchOn", Required)                                                    \
    X(SwitchOff, switchOff, "switchOff", Required)                                                 \
    X(bool, autoDefaultScene, "autoDefaultScene", Required)
    ORBILUME_DTO(OutputMode, "OutputMode", ORBILUME_OUTPUT_MODE_FIELDS)
#undef ORBILUME_OUTPUT_MODE_FIELDS
};

/// A scene that a touch dim calls on switching on or off.
class OutputScene
{
// The state falls back to switchOffScene, so an entry that holds only a sceneUrl counts as the
// scene for switching off. A scene for switching on has to say so explicitly.
#define ORBILUME_OUTPUT_SCENE_FIELDS(X)                                                            \
    X(QString, sceneUrl, "sceneUrl", Required)                                                     \
    X(OutputSceneState, state, "state", Default, OutputSceneState::switchOffScene)
    ORBILUME_DTO(OutputScene, "OutputScene", ORBILUME_OUTPUT_SCENE_FIELDS)
#undef ORBILUME_OUTPUT_SCENE_FIELDS
};

/// The level ratio of one output of an automatic light control.
class OutputLevelRatio
{
// The ratio is matched to its output by id and not by its position in the list.
// AutomaticLightControlSceneMemory holds a list of these.
#define ORBILUME_OUTPUT_LEVEL_RATIO_FIELDS(X)                                                      \
    X(QString, id, "id", Required)                                                                 \
    X(qint64, ratio, "ratio", Required)
    ORBILUME_DTO(OutputLevelRatio, "OutputLevelRatio", ORBILUME_OUTPUT_LEVEL_RATIO_FIELDS)
#undef ORBILUME_OUTPUT_LEVEL_RATIO_FIELDS
};

/// A scene that a threshold control calls.
class NameAndUrl
{
// Unlike Output and Link it has no id, so the url is what tells two scenes of the same name apart.
#define ORBILUME_NAME_AND_URL_FIELDS(X)                                                            \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)
    ORBILUME_DTO(NameAndUrl, "NameAndUrl", ORBILUME_NAME_AND_URL_FIELDS)
#undef ORBILUME_NAME_AND_URL_FIELDS
};

} // namespace orbilume::infrastructure::dto
