/*
 * Generates the members declared by the field lists of the four modules, and builds each module's
 * `TagMap` from its stored tag texts on every call to `tags()`, keeping no copy here.
 */
#include "threshold_sequencer_task_modules_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(ThresholdControl)
ORBILUME_DTO_DEFINE(BooleanSequencer)
ORBILUME_DTO_DEFINE(SceneSequencer)
ORBILUME_DTO_DEFINE(ColorSequencer)

TagMap ThresholdControl::tags() const
{
    return Tag::getMap(tagList());
}

TagMap BooleanSequencer::tags() const
{
    return Tag::getMap(tagList());
}

TagMap SceneSequencer::tags() const
{
    return Tag::getMap(tagList());
}

TagMap ColorSequencer::tags() const
{
    return Tag::getMap(tagList());
}

} // namespace orbilume::infrastructure::dto
