#include "string_extensions.h"

#include <nlohmann/json.hpp>

namespace orbilume::core {

nlohmann::ordered_json toJsonObject(const QString &text)
{
    auto json = nlohmann::ordered_json::parse(text.toStdString());
    if (!json.is_object()) {
        throw nlohmann::ordered_json::type_error::create(302, "the JSON text is not an object",
                                                         &json);
    }
    return json;
}

bool equalsIgnoreCase(const QString &text, const QString &other)
{
    return text.toLower() == other.toLower();
}

bool containsIgnoreCase(const QString &text, const QString &other)
{
    return text.toLower().contains(other.toLower());
}

} // namespace orbilume::core
