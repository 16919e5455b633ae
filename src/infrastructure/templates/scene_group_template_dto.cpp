/*
 * Expands the definition macro for the scene group template type.
 */
#include "scene_group_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(SceneGroupTemplateDto)

} // namespace orbilume::infrastructure
