#pragma once

// The steps of the sequencer task modules: boolean steps and the scenes of a
// scene sequence (a schedule).

#include "dto_support.h"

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

} // namespace orbilume::infrastructure::dto
