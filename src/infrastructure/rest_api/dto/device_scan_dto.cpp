/*
 * Holds the definition macro call for each device scan DTO of the header.
 */
#include "device_scan_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(SpecificDeviceCount)
ORBILUME_DTO_DEFINE(InterfaceDeviceScan)
ORBILUME_DTO_DEFINE(Item)
ORBILUME_DTO_DEFINE(DeviceScan)

} // namespace orbilume::infrastructure::dto
