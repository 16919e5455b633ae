/*
 * Defines the wired network data classes, each with the macro form its declaration uses: `_BODY`
 * for the two PUT bodies, plain for the answers and their nested types.
 */
#include "wired_network_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(EthernetAddress)
ORBILUME_DTO_DEFINE(EthernetSettings)
ORBILUME_DTO_DEFINE_BODY(EthernetSettingsOutput)
ORBILUME_DTO_DEFINE(NetworkInterfaceModeConfig)
ORBILUME_DTO_DEFINE(NetworkInterfaceMode)
ORBILUME_DTO_DEFINE(NetworkInterfaceAddressEntry)
ORBILUME_DTO_DEFINE(NetworkInterface)
ORBILUME_DTO_DEFINE(NetworkInterfacesData)
ORBILUME_DTO_DEFINE_BODY(NetworkInterfacesDataOutput)

} // namespace orbilume::infrastructure::dto
