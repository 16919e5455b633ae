/*
 * Converts planned device positions between the domain and template JSON. The device type passes
 * through its own converter, which bounds the number on reading; create keeps the point, height
 * and type, and toEntity builds a position from these alone.
 */
#include "device_position_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

namespace detail {

domain::DeviceType TemplateDeviceTypeConverter::decode(const dto::Json *value, std::string_view key)
{
    if (value == nullptr || value->is_null()) {
        return domain::DeviceType::light;
    }
    // Read at 64 bits and checked before the cast, so 4294967296 is refused instead of being cut
    // to 0, and 3 fails with the key named in the error.
    const qint64 number = dto::detail::Codec<qint64>::decode(*value, key);
    if (number < 0 || number > 2) {
        throw dto::JsonArgumentError(QStringLiteral("\"%1\": %2 is no device type")
                                         .arg(dto::detail::keyText(key))
                                         .arg(number)
                                         .toStdString());
    }
    return domain::DeviceType(number);
}

std::optional<dto::Json> TemplateDeviceTypeConverter::encode(domain::DeviceType type)
{
    // Never empty, even for a light, which decode would also assume for an absent key.
    return dto::Json(int(type));
}

} // namespace detail

ORBILUME_DTO_DEFINE(DevicePositionTemplateDto)

DevicePositionTemplateDto DevicePositionTemplateDto::create(const domain::DevicePosition &position)
{
    return DevicePositionTemplateDto({.pos = dto::Vector::fromPoint(position.pos()),
                                      .height = position.height(),
                                      .type = position.info().type()});
}

domain::DevicePosition DevicePositionTemplateDto::toEntity() const
{
    return domain::DevicePosition(QString(), domain::Point{pos().x(), pos().y()}, {}, height(),
                                  domain::DeviceTypeInfo::generic(type()));
}

} // namespace orbilume::infrastructure
