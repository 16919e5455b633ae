/*
 * Expands the definition macro for the light group, scene and scene group template types.
 */
#include "scene_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(GroupTemplateDto)
ORBILUME_DTO_DEFINE(SceneTemplateDto)
ORBILUME_DTO_DEFINE(SceneGroupTemplateDto)

} // namespace orbilume::infrastructure
