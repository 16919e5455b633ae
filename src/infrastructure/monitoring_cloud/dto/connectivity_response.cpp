/*
 * Passes each class of the header to ORBILUME_DTO_DEFINE once, nested types ahead of the types
 * that hold them.
 */
#include "connectivity_response.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure::dto::cloud {

ORBILUME_DTO_DEFINE(EventSupport)
ORBILUME_DTO_DEFINE(Auth)
ORBILUME_DTO_DEFINE(NetworkSettings)
ORBILUME_DTO_DEFINE(Interval)
ORBILUME_DTO_DEFINE(PushMode)
ORBILUME_DTO_DEFINE(ConnectivityResponse)

} // namespace orbilume::infrastructure::dto::cloud
