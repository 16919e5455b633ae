/*
 * Expands the definitions of the light state and scene memory objects.
 */
#include "light_parameter_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

// Every class of the header has its line here, in the header's order, so a new class gets one too.
ORBILUME_DTO_DEFINE(LightParameterOnOff)
ORBILUME_DTO_DEFINE(LightParameterLevelControl)
ORBILUME_DTO_DEFINE(ColorTemperature)
ORBILUME_DTO_DEFINE(Lightness)
ORBILUME_DTO_DEFINE(LightParameterColorControl)
ORBILUME_DTO_DEFINE(OnOffSceneMemory)
ORBILUME_DTO_DEFINE(LevelControlSceneMemory)
ORBILUME_DTO_DEFINE(ColorControlSceneMemory)
ORBILUME_DTO_DEFINE(IdentifySceneMemory)

} // namespace orbilume::infrastructure::dto
