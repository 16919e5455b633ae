/*
 * Defines the macro-declared portal answers and, by hand, the firmware version, whose missing
 * value is left out of the JSON form and written as "null" in the text form.
 */
#include "portal_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(RestToken)
ORBILUME_DTO_DEFINE(QvOneUser)
ORBILUME_DTO_DEFINE(RestUserStatus)

RestFirmwareVersion RestFirmwareVersion::fromAnswer(const Json &json)
{
    // Null has to be sorted out first, as the text check below would throw for it.
    if (json.is_null()) {
        return {};
    }
    if (!json.is_string()) {
        throw JsonTypeError("The firmware version answer is neither a text nor null");
    }
    return {QString::fromStdString(json.get<std::string>())};
}

Json RestFirmwareVersion::toJson() const
{
    Json json = Json::object();
    if (version) {
        json["version"] = version->toStdString();
    }
    return json;
}

QString RestFirmwareVersion::toString() const
{
    return u"RestFirmwareVersion(version: %1)"_s.arg(version ? *version : u"null"_s);
}

} // namespace orbilume::infrastructure::dto
