/*
 * Describes four task modules as field lists, from which macros make data classes derived from
 * `ITaskModule`. Each entry gives a C++ type, a member name, a JSON key and the way the key is
 * read, with a fallback or converter where one is needed. The identity, output and link entries
 * come from shared lists, so a change there reaches all four classes. Tags are held as plain texts
 * in `tagList`, and `tags()` turns them into a `TagMap` on request.
 */
#pragma once

// The task modules that call scenes or run sequences: threshold control and
// the boolean, scene and colour sequencers.

#include "sequence_dto.h"
#include "tag.h"
#include "task_module_interfaces.h"
#include "task_module_scenes_dto.h"

namespace orbilume::infrastructure::dto {

/// A threshold (twilight) switch; its input is a light sensor.
class ThresholdControl : public ITaskModule
{
// The lines of the list are joined before comments are removed, so each line but the last needs
// its backslash, and a `//` comment inside would swallow the entries after it. A type with a comma
// outside parentheses, such as `QMap<QString, int>`, would split into two macro arguments and
// needs an alias. The member for "tags" is called `tagList` because `tags()` is already the method
// that returns the map.
#define ORBILUME_THRESHOLD_CONTROL_FIELDS(X)                                                       \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(bool, isLinkable, "isLinkable", Required)                                                    \
    X(bool, value, "value", Required)                                                              \
    X(double, hysteresis, "hysteresis", Required)                                                  \
    X(double, setLevel, "setLevel", Required)                                                      \
    X(QList<NameAndUrl>, switchOffScenes, "switchOffScenes", Required)                             \
    X(QList<NameAndUrl>, switchOnScenes, "switchOnScenes", Required)                               \
    X(std::optional<QString>, input, "input", Optional)                                            \
    X(qint64, sceneCount, "sceneCount", Required)                                                  \
    X(QList<TaskModuleScene>, scenes, "scenes", Custom, detail::ThresholdControlConverter)         \
    X(QString, url, "url", Default)                                                                \
    ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                          \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(QList<QString>, tagList, "tags", Default)
    // The list is passed by name and expanded here, so it must still be defined at this line; the
    // #undef may follow directly because nothing later refers to the list.
    ORBILUME_DTO(ThresholdControl, "TaskModule.thresholdcontrol", ORBILUME_THRESHOLD_CONTROL_FIELDS)
#undef ORBILUME_THRESHOLD_CONTROL_FIELDS

    TagMap tags() const;
};

/// Steps through a sequence of on/off values.
class BooleanSequencer : public ITaskModule
{
// The counts and the lists are separate entries: "sequenceCount" is required while "sequence" is
// not, so a document may state a count of 8 and bring no steps. Loops and index checks should go
// by the size of the list itself. The fallback 0 of `sequenceCurrentIndex` reads the same as a 0
// that was sent.
#define ORBILUME_BOOLEAN_SEQUENCER_FIELDS(X)                                                       \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(bool, isLinkable, "isLinkable", Required)                                                    \
    X(bool, currentValue, "currentValue", Required)                                                \
    X(qint64, sceneCount, "sceneCount", Required)                                                  \
    X(qint64, sequenceCount, "sequenceCount", Required)                                            \
    X(QList<TaskModuleScene>, scenes, "scenes", Custom, detail::BooleanSequencerConverter)         \
    X(QList<Sequence>, sequence, "sequence", Default)                                              \
    X(qint64, sequenceCurrentIndex, "sequenceCurrentIndex", Default, 0)                            \
    X(QString, url, "url", Default)                                                                \
    X(BooleanSequencerGeneralParameters, generalParameters, "generalParameters", Default)          \
    ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                          \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(QList<QString>, tagList, "tags", Default)
    // `tags()` below has no access label of its own, so it takes whatever access this macro leaves
    // in force; the same holds for the other modules.
    ORBILUME_DTO(BooleanSequencer, "TaskModule.booleansequencer", ORBILUME_BOOLEAN_SEQUENCER_FIELDS)
#undef ORBILUME_BOOLEAN_SEQUENCER_FIELDS

    TagMap tags() const;
};

/// Calls the scenes of its scene sequence on its events: a schedule.
class SceneSequencer : public ITaskModule
{
// Two lists are kept apart here: `sceneSequence` goes with `sceneSequenceCount` and
// `sceneSequenceCurrentIndex`, while `scenes` goes with `sceneCount`. An index into one says
// nothing about the other. Unlike in the boolean and colour sequencers, "generalParameters" is
// required, and `input` is an optional, so test it before reading the text.
#define ORBILUME_SCENE_SEQUENCER_FIELDS(X)                                                         \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(bool, isLinkable, "isLinkable", Required)                                                    \
    X(std::optional<QString>, input, "input", Optional)                                            \
    X(qint64, sceneSequenceCount, "sceneSequenceCount", Required)                                  \
    X(bool, callSceneOnStart, "callSceneOnStart", Required)                                        \
    X(bool, ignoreSelfSceneCall, "ignoreSelfSceneCall", Required)                                  \
    X(QList<SceneCallCategory>, sceneCallCategories, "sceneCallCategories", Required)              \
    X(SceneSequencerGeneralParameters, generalParameters, "generalParameters", Required)           \
    X(qint64, sceneCount, "sceneCount", Required)                                                  \
    X(qint64, sceneSequenceCurrentIndex, "sceneSequenceCurrentIndex", Default, 0)                  \
    X(QList<SceneSequence>, sceneSequence, "sceneSequence", Default)                               \
    X(QList<TaskModuleScene>, scenes, "scenes", Custom, detail::SceneSequencerConverter)           \
    X(QString, url, "url", Default)                                                                \
    ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                          \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(QList<QString>, tagList, "tags", Default)
    // The source file pairs this with `ORBILUME_DTO_DEFINE(SceneSequencer)`; a new module needs
    // both lines, since the members declared here get their bodies there.
    ORBILUME_DTO(SceneSequencer, "TaskModule.scenesequencer", ORBILUME_SCENE_SEQUENCER_FIELDS)
#undef ORBILUME_SCENE_SEQUENCER_FIELDS

    TagMap tags() const;
};

/// Runs a colour curve (human-centric lighting) over its outputs.
class ColorSequencer : public ITaskModule
{
// The count and the current index fall back to -1 rather than 0, which keeps "none given" apart
// from an empty sequence or a first step. Check `colorSequenceCurrentIndex` against the size of
// `colorSequence` before using it, because -1 is no valid list position. This module is also the
// only one of the four where "isLinkable" may be missing, and the only one that has `scenes`
// without a `sceneCount` entry of its own.
#define ORBILUME_COLOR_SEQUENCER_FIELDS(X)                                                         \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(QString, url, "url", Default)                                                                \
    X(bool, operateWithoutOutputs, "operateWithoutOutputs", Default, false)                        \
    X(qint64, colorSequenceCount, "colorSequenceCount", Default, -1)                               \
    X(qint64, colorSequenceCurrentIndex, "colorSequenceCurrentIndex", Default, -1)                 \
    X(QList<ColorSequence>, colorSequence, "colorSequence", Default)                               \
    X(ColorSequencerGeneralParameters, generalParameters, "generalParameters", Default)            \
    X(bool, isLinkable, "isLinkable", Default, false)                                              \
    X(QList<TaskModuleScene>, scenes, "scenes", Custom, detail::ColorSequencerConverter)           \
    ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                          \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(QList<QString>, tagList, "tags", Default)
    ORBILUME_DTO(ColorSequencer, "TaskModule.colorsequencer", ORBILUME_COLOR_SEQUENCER_FIELDS)
#undef ORBILUME_COLOR_SEQUENCER_FIELDS

    TagMap tags() const;
};

} // namespace orbilume::infrastructure::dto
