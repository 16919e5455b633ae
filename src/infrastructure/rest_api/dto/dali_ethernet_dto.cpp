/*
 * Holds one definition macro call for each DTO class of the header; the two request bodies take
 * the _BODY form, as in their class declarations.
 */
#include "dali_ethernet_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(DaliEthernetInterfaceDetails)
ORBILUME_DTO_DEFINE(DaliEthernetInterfaceDetailsList)
ORBILUME_DTO_DEFINE(DaliEthernetInterfaceUpdateGateway)
ORBILUME_DTO_DEFINE(DaliEthernetInterfaceUpdateFirmware)
ORBILUME_DTO_DEFINE(DaliEthernetInterfaceUpdateList)
ORBILUME_DTO_DEFINE_BODY(PostDeviceInterface)
ORBILUME_DTO_DEFINE_BODY(PostDeviceInterfaces)

} // namespace orbilume::infrastructure::dto
