/*
 * Implements the login sources by forwarding to shared state holders, without keeping state of its
 * own. Plain getters and setters call the holder directly. The coroutines copy the holder's shared
 * pointer into a local before they wait, and after the wait they touch only locals, so a pending
 * call does not depend on this object. Results are passed on unchanged.
 */
#include "presentation/connection/login_holder_sources.h"

#include "application/connectivity/wifi_connection_cubit.h"
#include "application/credentials/connection_preferences.h"
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/discovery/orbilume_discovery_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "core/detach.h"

namespace orbilume::presentation {

// The methods dereference the holders without a check, so all six pointers must be set.
LoginHolderSources::LoginHolderSources(Holders holders)
    : m_holders(std::move(holders))
{}

// Gives the state at the moment of the call; later changes arrive through connectionStates.
application::OrbilumeConnectionState LoginHolderSources::connectionState() const
{
    return m_holders.connection->state();
}

core::Stream<application::OrbilumeConnectionState> LoginHolderSources::connectionStates() const
{
    return m_holders.connection->stream();
}

// The texts are taken by value, so they stay in the coroutine's frame for the whole wait even if
// the caller's strings are gone.
QCoro::Task<> LoginHolderSources::connect(QString address, QString password, QString userName,
                                          std::optional<QString> serialNumber)
{
    // The holder lives as long as the program; the shared pointer keeps it
    // for this call anyway.
    const auto connection = m_holders.connection;
    auto connecting = connection->connect(address, password, userName, serialNumber);
    co_await connecting;
}

// Finishes when the holder's own reset has finished. The login dialogs start it on opening and do
// not wait for it.
QCoro::Task<> LoginHolderSources::resetFailureEvent()
{
    const auto connection = m_holders.connection;
    auto resetting = connection->resetFailureEvent();
    co_await resetting;
}

std::optional<QString> LoginHolderSources::lastManualConnectedAddress() const
{
    return m_holders.preferences->lastManualConnectedAddress();
}

// An empty result is no error: LoginDialog::lookUp reads it as nothing stored under the key. The
// key may be an address or a serial number, depending on the dialog that asks.
QCoro::Task<std::optional<domain::UserCredentials>>
LoginHolderSources::getCredentialsForKey(QString key)
{
    const auto preferences = m_holders.preferences;
    auto reading = preferences->getCredentialsForKey(key);
    std::optional<domain::UserCredentials> credentials = co_await reading;
    co_return credentials;
}

bool LoginHolderSources::savePassword() const
{
    return m_holders.preferences->savePassword();
}

// Goes straight to the preferences, so the next savePassword call asks the same holder that was
// written to.
void LoginHolderSources::setSavePassword(bool savePassword)
{
    m_holders.preferences->setSavePassword(savePassword);
}

bool LoginHolderSources::passwordsPersist() const
{
    return m_holders.preferences->passwordsPersist();
}

QCoro::Task<domain::IpAutoCompleteOptions> LoginHolderSources::loadOptions()
{
    const auto autocomplete = m_holders.autocomplete;
    auto loading = autocomplete->loadOptions();
    domain::IpAutoCompleteOptions options = co_await loading;
    co_return options;
}

QCoro::Task<> LoginHolderSources::saveOptions(QString address)
{
    const auto autocomplete = m_holders.autocomplete;
    auto saving = autocomplete->saveOptions(address);
    co_await saving;
}

application::WifiConnectionState LoginHolderSources::wifiState() const
{
    return m_holders.wifi->state();
}

core::Stream<application::WifiConnectionState> LoginHolderSources::wifiStates() const
{
    return m_holders.wifi->stream();
}

// Only reports a certificate and changes nothing; accepting it is a separate call to
// trustCertificate.
QCoro::Task<std::optional<domain::GatewayCertificate>>
LoginHolderSources::untrustedCertificate(QString address)
{
    const auto certificates = m_holders.certificates;
    auto checking = certificates->untrustedCertificate(address);
    std::optional<domain::GatewayCertificate> certificate = co_await checking;
    co_return certificate;
}

void LoginHolderSources::trustCertificate(domain::GatewayCertificate certificate)
{
    // The certificate was received by value, so it can be moved on without another copy.
    m_holders.certificates->trust(std::move(certificate));
}

// The interface returns nothing here while the holder returns a task, so the task is detached and
// the caller goes on without waiting. The text names the task for core::detach.
void LoginHolderSources::discoveryStartRequested()
{
    core::detach(m_holders.discovery->discoveryStartRequested(),
                 QStringLiteral("Starting the gateway discovery"));
}

// Unlike the start, this is a plain call with no task to detach.
void LoginHolderSources::stopDiscovery()
{
    m_holders.discovery->stopDiscovery();
}

} // namespace orbilume::presentation
