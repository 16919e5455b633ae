#pragma once

#include "infrastructure/rest_api/dto/dto_support.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace orbilume::test {

using Json = infrastructure::dto::Json;

inline Json parse(const QString &text)
{
    return Json::parse(text.toStdString());
}

inline QString dumped(const Json &json)
{
    return QString::fromStdString(json.dump());
}

/// Decodes the JSON as a T and encodes it again.
template<typename T>
QString reencoded(const Json &json)
{
    return dumped(T::fromJson(json).toJson());
}

using Reencode = QString (*)(const Json &);

} // namespace orbilume::test
