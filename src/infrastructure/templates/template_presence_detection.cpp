/*
 * Instantiates the DTO support code for TemplatePresenceDetection through ORBILUME_DTO_DEFINE.
 */
#include "template_presence_detection.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(TemplatePresenceDetection)

} // namespace orbilume::infrastructure
