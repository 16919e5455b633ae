#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

namespace orbilume::core {

/// The JSON text decoded as an object; other JSON or malformed text throws
/// nlohmann::json's errors.
nlohmann::ordered_json toJsonObject(const QString &text);

bool equalsIgnoreCase(const QString &text, const QString &other);
bool containsIgnoreCase(const QString &text, const QString &other);

/// The text's UTF-8 bytes.
inline QByteArray toBytes(const QString &text)
{
    return text.toUtf8();
}

} // namespace orbilume::core
