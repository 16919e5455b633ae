#pragma once

#include "core/shared_preferences_store.h"

#include <QSettings>

#include <memory>

namespace orbilume::infrastructure {

/// The platform's preferences store, kept by QSettings in the user's
/// configuration folder.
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
    bool store(const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace orbilume::infrastructure
