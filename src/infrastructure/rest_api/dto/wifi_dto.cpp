/*
 * Defines the Wi-Fi data classes, using the `_BODY` macro for the two PUT bodies and the plain one
 * otherwise.
 */
#include "wifi_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(AvailableNetwork)
ORBILUME_DTO_DEFINE(NetworkClientData)
ORBILUME_DTO_DEFINE_BODY(NetworkClientOutput)
ORBILUME_DTO_DEFINE(HotspotClient)
ORBILUME_DTO_DEFINE(NetworkHotspot)
ORBILUME_DTO_DEFINE_BODY(NetworkHotspotOutput)

} // namespace orbilume::infrastructure::dto
