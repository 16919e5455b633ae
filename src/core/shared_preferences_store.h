#pragma once

#include <QString>

#include <optional>

namespace orbilume::core {

/// The key-value store behind the preferences: flags and texts by key.
class SharedPreferencesStore
{
public:
    virtual ~SharedPreferencesStore() = default;
    virtual std::optional<bool> getBool(const QString &key) const = 0;
    virtual std::optional<QString> getString(const QString &key) const = 0;
    /// Stores the value under the key, replacing an earlier one; true on success.
    virtual bool setBool(const QString &key, bool value) = 0;
    virtual bool setString(const QString &key, const QString &value) = 0;
};

} // namespace orbilume::core
