/*
 * Forwards preferences to the store and makes reads strict: a value of the other type raises
 * PreferenceTypeError, while a missing one stays an empty optional.
 */
#include "shared_prefs.h"

#include "core/shared_preferences_store.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

[[noreturn]] void throwWrongType(const QString &key, const char *type)
{
    throw application::PreferenceTypeError(
        (u"preference "_s + key + u" is not a "_s + QLatin1StringView(type)).toStdString());
}

} // namespace

SharedPrefs::SharedPrefs(std::shared_ptr<core::SharedPreferencesStore> store)
    : m_store(std::move(store))
{}

std::optional<bool> SharedPrefs::getBool(const QString &key) const
{
    auto value = m_store->getBool(key);
    // An empty answer can mean missing or wrong type, so the other getter decides. For a stored
    // text "blue" getBool() throws; for an unknown key both getters are empty and nullopt is
    // returned.
    if (!value && m_store->getString(key)) {
        throwWrongType(key, "bool");
    }
    return value;
}

std::optional<QString> SharedPrefs::getString(const QString &key) const
{
    auto value = m_store->getString(key);
    if (!value && m_store->getBool(key)) {
        throwWrongType(key, "string");
    }
    return value;
}

// The result is the store's own report of whether the write succeeded.
QCoro::Task<bool> SharedPrefs::setBool(QString key, bool value)
{
    co_return m_store->setBool(key, value);
}

QCoro::Task<bool> SharedPrefs::setString(QString key, QString value)
{
    co_return m_store->setString(key, value);
}

} // namespace orbilume::infrastructure
