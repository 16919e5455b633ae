/*
 * Keeps both value types in one hash and checks the stored type on reading, without converting.
 */
#include "memory_shared_preferences.h"

namespace orbilume::core {

std::optional<bool> MemorySharedPreferences::getBool(const QString &key) const
{
    // An absent key yields an invalid QVariant, which fails the type check just as a stored string
    // does.
    const QVariant value = m_values.value(key);
    if (value.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QString> MemorySharedPreferences::getString(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

bool MemorySharedPreferences::setBool(const QString &key, bool value)
{
    m_values.insert(key, value);
    return true;
}

bool MemorySharedPreferences::setString(const QString &key, const QString &value)
{
    // Replaces a bool under the same key; getBool then returns nothing.
    m_values.insert(key, value);
    return true;
}

} // namespace orbilume::core
