/*
 * Defines the DTO members of the boolean, scene and colour steps.
 */
#include "sequence_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(Sequence)
ORBILUME_DTO_DEFINE(SceneSequence)
ORBILUME_DTO_DEFINE(ColorSequence)

} // namespace orbilume::infrastructure::dto
