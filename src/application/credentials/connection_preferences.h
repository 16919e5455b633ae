#pragma once

#include "application/platform_interfaces/preferences.h"
#include "core/lifetime.h"
#include "domain/stored_credentials/secure_storage.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace orbilume::application {

/// A preference the store did not write.
class PreferenceWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// What the login remembers for the user's convenience: the address of the
/// last login and the auto-completion list in the plain preferences, the
/// user name and password of a gateway (only while the remember-password box
/// is ticked) in the secure store, keyed by the gateway's serial number or,
/// without one, by the typed address.
class ConnectionPreferences
{
public:
    ConnectionPreferences(std::shared_ptr<Preferences> preferences,
                          std::shared_ptr<domain::SecureStorage> credentials);

    /// Stores or forgets the credentials of the gateway's key, by the
    /// remember-password flag, then remembers the address as the last one.
    /// Failures of the stores reach the caller.
    QCoro::Task<> handleCredentials(QString address, QString password,
                                    std::optional<QString> serialNumber, QString username);
    QCoro::Task<> setLastManualConnectedAddress(QString address);
    /// The address of the last login attempt; nothing when none is stored or
    /// the stored value cannot be read as text.
    std::optional<QString> lastManualConnectedAddress() const;
    QCoro::Task<std::optional<domain::UserCredentials>> getCredentialsForKey(QString key);

    void setSavePassword(bool savePassword) { m_savePassword = savePassword; }
    bool savePassword() const { return m_savePassword; }
    /// Whether remembered passwords outlive the program's run (false where
    /// no secret service runs: the secure store keeps them in memory only).
    bool passwordsPersist() const { return m_credentials->isPersistent(); }

    /// The stored auto-completion text ({"options": [...]}), or nothing.
    QCoro::Task<std::optional<QString>> getIpAutoCompleteOptions();
    QCoro::Task<> storeIpAutoCompleteOptions(QString options);

private:
    std::optional<QString> readText(const QString &key) const;
    QCoro::Task<> writeText(QString key, QString value);

    std::shared_ptr<Preferences> m_preferences;
    std::shared_ptr<domain::SecureStorage> m_credentials;
    // Starts unticked at every program start.
    bool m_savePassword = false;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::application
