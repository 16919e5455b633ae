#pragma once

// The steps of the sequencer task modules: boolean steps, the scenes of a
// scene sequence (a schedule) and the points of a colour curve.

#include "task_module_values_dto.h"

namespace orbilume::infrastructure::dto {

/// One step of a boolean sequencer.
class Sequence
{
#define ORBILUME_SEQUENCE_FIELDS(X)                                                                \
    X(qint64, index, "index", Required)                                                            \
    X(bool, value, "value", Required)
    ORBILUME_DTO(Sequence, "Sequence", ORBILUME_SEQUENCE_FIELDS)
#undef ORBILUME_SEQUENCE_FIELDS
};

/// One scene of a scene sequencer.
class SceneSequence
{
#define ORBILUME_SCENE_SEQUENCE_FIELDS(X)                                                          \
    X(qint64, index, "index", Required)                                                            \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)
    ORBILUME_DTO(SceneSequence, "SceneSequence", ORBILUME_SCENE_SEQUENCE_FIELDS)
#undef ORBILUME_SCENE_SEQUENCE_FIELDS
};

/// One point of a colour sequencer's curve (the HCL curve).
class ColorSequence
{
#define ORBILUME_COLOR_SEQUENCE_FIELDS(X)                                                          \
    X(bool, colorTemperatureActive, "colorTemperatureActive", Required)                            \
    X(qint64, distanceToNext, "distanceToNext", Required)                                          \
    X(bool, hsActive, "hsActive", Required)                                                        \
    X(qint64, index, "index", Required)                                                            \
    X(bool, lightnessActive, "lightnessActive", Required)                                          \
    X(std::optional<TaskModuleColorTemperature>, colorTemperature, "colorTemperature", Optional)   \
    X(std::optional<TaskModuleLightness>, lightness, "lightness", Optional)
    ORBILUME_DTO(ColorSequence, "ColorSequence", ORBILUME_COLOR_SEQUENCE_FIELDS)
#undef ORBILUME_COLOR_SEQUENCE_FIELDS
};

} // namespace orbilume::infrastructure::dto
