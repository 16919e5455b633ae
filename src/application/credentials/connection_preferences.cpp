/*
 * Remembers a login in two stores: credentials go to the secure storage, while the last address
 * and the completion text go through readText and writeText to the plain preferences. Where a
 * store is awaited, its shared pointer is first copied into the coroutine's frame, so the store
 * outlasts the suspension even if this object does not. handleCredentials settles the credentials
 * before it writes the address, so an exception from the first step leaves the previous address in
 * place.
 */
#include "connection_preferences.h"

#include "application/platform_interfaces/preference_keys.h"

namespace orbilume::application {

ConnectionPreferences::ConnectionPreferences(std::shared_ptr<Preferences> preferences,
                                             std::shared_ptr<domain::SecureStorage> credentials)
    : m_preferences(std::move(preferences))
    , m_credentials(std::move(credentials))
{}

QCoro::Task<> ConnectionPreferences::handleCredentials(QString address, QString password,
                                                       std::optional<QString> serialNumber,
                                                       QString username)
{
    auto alive = m_lifetime.token();
    const QString key = serialNumber.value_or(address);
    auto credentials = m_credentials;
    if (m_savePassword) {
        auto storing = credentials->storeCredentialsForKey(
            domain::UserCredentials{std::move(username), std::move(password)}, key);
        co_await storing;
    } else {
        auto deleting = credentials->deleteCredentialsForKey(key);
        co_await deleting;
    }
    // The next call uses this object's members, so the token is checked after the suspension and
    // before them.
    alive.ensure();
    auto remembering = setLastManualConnectedAddress(std::move(address));
    co_await remembering;
}

QCoro::Task<> ConnectionPreferences::setLastManualConnectedAddress(QString address)
{
    return writeText(PreferenceKeys::lastManualConnectedAddress, std::move(address));
}

std::optional<QString> ConnectionPreferences::lastManualConnectedAddress() const
{
    return readText(PreferenceKeys::lastManualConnectedAddress);
}

QCoro::Task<std::optional<domain::UserCredentials>>
ConnectionPreferences::getCredentialsForKey(QString key)
{
    auto credentials = m_credentials;
    auto reading = credentials->getCredentialsForKey(std::move(key));
    auto result = co_await reading;
    co_return result;
}

QCoro::Task<std::optional<QString>> ConnectionPreferences::getIpAutoCompleteOptions()
{
    co_return readText(PreferenceKeys::autoCompleteOptions);
}

QCoro::Task<> ConnectionPreferences::storeIpAutoCompleteOptions(QString options)
{
    return writeText(PreferenceKeys::autoCompleteOptions, std::move(options));
}

std::optional<QString> ConnectionPreferences::readText(const QString &key) const
{
    // Just the type mismatch is turned into "nothing stored"; other exceptions from the store pass
    // to the caller.
    try {
        return m_preferences->get<QString>(key);
    } catch (const PreferenceTypeError &) {
        // A value of another kind under our key is no address we stored.
        return std::nullopt;
    }
}

// Both texts are taken by value because the coroutine outlives the caller's arguments. The key is
// still needed after the await for the error text, so it is not moved into the store.
QCoro::Task<> ConnectionPreferences::writeText(QString key, QString value)
{
    auto preferences = m_preferences;
    auto writing = preferences->set<QString>(key, std::move(value));
    const bool written = co_await writing;
    if (!written) {
        throw PreferenceWriteError("The preference " + key.toStdString() + " was not written");
    }
}

} // namespace orbilume::application
