/*
 * Holds the definition macro calls for the device type DTOs.
 */
#include "device_type_info_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(DeviceTypeInfo)
ORBILUME_DTO_DEFINE(DeviceTypeInfoList)

} // namespace orbilume::infrastructure::dto
