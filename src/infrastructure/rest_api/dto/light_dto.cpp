/*
 * Expands the definitions of the light objects and answers a light's interface id from its
 * technology info.
 */
#include "light_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(EventSupport)
ORBILUME_DTO_DEFINE(DeviceInformation)
ORBILUME_DTO_DEFINE(Interval)
ORBILUME_DTO_DEFINE(ActionResend)
ORBILUME_DTO_DEFINE(LightTechnologyInfo)
ORBILUME_DTO_DEFINE(Channel)
ORBILUME_DTO_DEFINE(Channels)
ORBILUME_DTO_DEFINE(Light)
ORBILUME_DTO_DEFINE(LightList)

std::optional<QString> Light::interfaceId() const
{
    // Without technology info there is nothing to ask, so the result is empty, just as when its
    // own id is missing.
    return technologyInfo() ? technologyInfo()->interfaceId() : std::nullopt;
}

} // namespace orbilume::infrastructure::dto
