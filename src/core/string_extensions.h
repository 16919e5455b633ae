#pragma once

#include <QByteArray>
#include <QCollator>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace orbilume::core {

/// The JSON text decoded as an object; other JSON or malformed text throws
/// nlohmann::json's errors. Callers that use the result include
/// <nlohmann/json.hpp> themselves; this header declares the type only.
nlohmann::ordered_json toJsonObject(const QString &text);

bool equalsIgnoreCase(const QString &text, const QString &other);
bool containsIgnoreCase(const QString &text, const QString &other);

/// A collator for names in natural, case-insensitive order: runs of digits
/// compare by their value, so "Room 2" comes before "room 10". One per
/// thread: a collator is not to be shared between threads.
QCollator naturalOrder();

/// `text` without control characters (NUL, line breaks, ...), format
/// characters (direction overrides, zero-width characters, byte-order marks),
/// line and paragraph separators and lone surrogates: for any text that
/// becomes part of a file name, so that the name is neither cut, split over
/// lines nor shown in another order than it is.
QString withoutControlCharacters(const QString &text);
/// The text's UTF-8 bytes.
inline QByteArray toBytes(const QString &text)
{
    return text.toUtf8();
}

} // namespace orbilume::core
