/*
 * Expands ORBILUME_DTO_DEFINE once for each class that the header declares with ORBILUME_DTO; a
 * class added there needs its own line here.
 */
#include "system_information_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(Hardware)
ORBILUME_DTO_DEFINE(FeatureFile)
ORBILUME_DTO_DEFINE(Plugin)
ORBILUME_DTO_DEFINE(Application)
ORBILUME_DTO_DEFINE(Memory)
ORBILUME_DTO_DEFINE(OperatingSystem)
ORBILUME_DTO_DEFINE(SystemInformation)
ORBILUME_DTO_DEFINE(Clock)
ORBILUME_DTO_DEFINE(Location)

} // namespace orbilume::infrastructure::dto
