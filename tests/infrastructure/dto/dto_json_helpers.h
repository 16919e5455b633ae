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

/// "type", "argument" or "union": the kind of failure of decoding, or "none".
inline QString failureKind(Reencode reencode, const Json &json)
{
    try {
        reencode(json);
    } catch (const infrastructure::dto::JsonTypeError &) {
        return QStringLiteral("type");
    } catch (const infrastructure::dto::JsonArgumentError &) {
        return QStringLiteral("argument");
    } catch (const infrastructure::dto::UnionDecodingError &) {
        return QStringLiteral("union");
    }
    return QStringLiteral("none");
}

} // namespace orbilume::test
