/*
 * Stores flags and texts in QSettings, each with a second entry naming its kind. Both setters go
 * through store(), which writes value and kind together; the getters check the kind first and
 * return nothing on a mismatch.
 */
#include "settings_shared_preferences.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// These words are saved in the store, so changing them would make existing records match neither
// kind.
const QString boolKind = u"bool"_s;
const QString stringKind = u"string"_s;

// The slash places the records in a group of their own: the kind of "theme" is kept under
// "ValueKinds/theme".
QString kindKey(const QString &key)
{
    return u"ValueKinds/"_s + key;
}

} // namespace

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
    if (!value.isValid() || kindOf(key) == stringKind) {
        return std::nullopt;
    }
    // INI files keep every value as text.
    const QString text = value.toString();
    // Only these exact spellings count, so an unrecorded "1" or "TRUE" gives nothing.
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
    // Only a recorded flag is refused. An unrecorded "true" is therefore readable both as a flag
    // and as a text.
    if (!value.isValid() || kindOf(key) == boolKind) {
        return std::nullopt;
    }
    return value.toString();
}

bool SettingsSharedPreferences::setBool(const QString &key, bool value)
{
    return store(key, value, boolKind);
}

bool SettingsSharedPreferences::setString(const QString &key, const QString &value)
{
    return store(key, value, stringKind);
}

QString SettingsSharedPreferences::kindOf(const QString &key) const
{
    return m_settings->value(kindKey(key)).toString();
}

bool SettingsSharedPreferences::store(const QString &key, const QVariant &value,
                                      const QString &kind)
{
    m_settings->setValue(key, value);
    m_settings->setValue(kindKey(key), kind);
    // setValue() alone does not report a failed write; sync() writes now, so the status below
    // covers it.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace orbilume::infrastructure
