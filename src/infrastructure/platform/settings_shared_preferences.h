#pragma once

#include "core/shared_preferences_store.h"

#include <QSettings>

#include <memory>

namespace orbilume::infrastructure {

/// The platform's preferences store, kept by QSettings in the user's
/// configuration folder.
///
/// An INI file keeps every value as text, so the kind of each written value
/// (flag or text) is recorded beside it: a flag is then not read as text, nor
/// the text "true" as a flag. Values without a record are read leniently.
class SettingsSharedPreferences final : public core::SharedPreferencesStore
{
public:
    /// Opens the store at `path` (an INI file), or the program's default
    /// location when `path` is empty. Throws when it cannot be read or written.
    explicit SettingsSharedPreferences(const QString &path = {});

    std::optional<bool> getBool(const QString &key) const override;
    std::optional<QString> getString(const QString &key) const override;
    bool setBool(const QString &key, bool value) override;
    bool setString(const QString &key, const QString &value) override;

private:
    bool store(const QString &key, const QVariant &value, const QString &kind);
    /// The recorded kind of the value under `key` ("bool" or "string"), or
    /// an empty text when none was recorded.
    QString kindOf(const QString &key) const;

    std::unique_ptr<QSettings> m_settings;
};

} // namespace orbilume::infrastructure
