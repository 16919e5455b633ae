/*
 * Instantiates the DTO support code for TemplateOnOff through ORBILUME_DTO_DEFINE.
 */
#include "template_on_off.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(TemplateOnOff)

} // namespace orbilume::infrastructure
