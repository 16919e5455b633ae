#pragma once

#include "template_enums.h"

#include "domain/building_structure/device_position.h"
#include "infrastructure/rest_api/dto/structure_dto.h"

namespace orbilume::infrastructure {

namespace detail {
/// The device type as its number 0, 1 or 2; absent or null is a light.
struct TemplateDeviceTypeConverter
{
    static domain::DeviceType decode(const dto::Json *value, std::string_view key);
    static std::optional<dto::Json> encode(domain::DeviceType type);
};
} // namespace detail

/// A planned position: where, how high and for which kind of device.
class DevicePositionTemplateDto
{
#define ORBILUME_DEVICE_POSITION_TEMPLATE_FIELDS(X)                                                \
    X(dto::Vector, pos, "pos", Default)                                                            \
    X(double, height, "height", Default, 0.0)                                                      \
    X(domain::DeviceType, type, "type", Custom, detail::TemplateDeviceTypeConverter)
    ORBILUME_DTO(DevicePositionTemplateDto, "DevicePositionTemplateDto",
                 ORBILUME_DEVICE_POSITION_TEMPLATE_FIELDS)
#undef ORBILUME_DEVICE_POSITION_TEMPLATE_FIELDS

    static DevicePositionTemplateDto create(const domain::DevicePosition &position);
    /// A new position without id and devices, for a generic device of the type.
    domain::DevicePosition toEntity() const;
};

} // namespace orbilume::infrastructure
