#include "settings_shared_preferences.h"

#include <stdexcept>

namespace orbilume::infrastructure {

SettingsSharedPreferences::SettingsSharedPreferences(const QString &path)
    : m_settings(path.isEmpty() ? std::make_unique<QSettings>()
                                : std::make_unique<QSettings>(path, QSettings::IniFormat))
{
    if (m_settings->status() != QSettings::NoError || !m_settings->isWritable()) {
        throw std::runtime_error("the preferences store cannot be opened");
    }
}

std::optional<bool> SettingsSharedPreferences::getBool(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    // INI files keep every value as text.
    const QString text = value.toString();
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    return std::nullopt;
}

std::optional<QString> SettingsSharedPreferences::getString(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

bool SettingsSharedPreferences::setBool(const QString &key, bool value)
{
    return store(key, value);
}

bool SettingsSharedPreferences::setString(const QString &key, const QString &value)
{
    return store(key, value);
}

bool SettingsSharedPreferences::store(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace orbilume::infrastructure
