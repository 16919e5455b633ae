/*
 * Stands in for the session, stored credentials, address suggestions, Wi-Fi, certificates and
 * discovery behind the login. A test fills the public fields with the answers it wants and later
 * reads from them which calls arrived. Connection and Wi-Fi state are private and change through
 * setState and setWifi, which also broadcast them, so that getters and streams agree.
 */
#pragma once

#include "core/broadcast_channel.h"
#include "core/completer.h"
#include "presentation/connection/login_sources.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace orbilume::presentation::test {

/// Login sources whose states the test sets: it records the calls, keeps
/// remembered logins in a map and can hold every look-up until released.
class FakeLoginSources : public LoginSources
{
public:
    struct Login
    {
        QString address;
        QString password;
        QString userName;
        std::optional<QString> serialNumber;
    };

    application::OrbilumeConnectionState connectionState() const override { return m_state; }
    core::Stream<application::OrbilumeConnectionState> connectionStates() const override
    {
        return m_states.stream();
    }
    // Only records the attempt and finishes. The connection state stays as it is until the test
    // moves it on with setState.
    QCoro::Task<> connect(QString address, QString password, QString userName,
                          std::optional<QString> serialNumber) override
    {
        logins.push_back({address, password, userName, serialNumber});
        co_return;
    }
    QCoro::Task<> resetFailureEvent() override
    {
        ++resets;
        // Goes back to the same state as at construction, and listeners are told even if that
        // state was already current.
        setState(application::OrbilumeConnectionState::unauthorized(
            std::make_shared<domain::CredentialsValidation>(), 0));
        co_return;
    }

    std::optional<QString> lastManualConnectedAddress() const override { return lastAddress; }
    QCoro::Task<std::optional<domain::UserCredentials>> getCredentialsForKey(QString key) override
    {
        // The answer is fixed before the wait, so changes to the stored logins during a held
        // look-up do not alter it. An unknown key is held just the same and then answers with
        // nullopt.
        const std::optional<domain::UserCredentials> found =
            stored.contains(key) ? std::optional(stored.value(key)) : std::nullopt;
        if (holdLookups) {
            auto waiting = release->wait();
            co_await waiting;
        }
        co_return found;
    }
    bool savePassword() const override { return rememberPassword; }
    void setSavePassword(bool value) override { rememberPassword = value; }
    bool passwordsPersist() const override { return passwordStoreKeeps; }

    QCoro::Task<domain::IpAutoCompleteOptions> loadOptions() override { co_return options; }
    QCoro::Task<> saveOptions(QString address) override
    {
        // Only recorded: loadOptions keeps returning the preset options.
        savedOptions.append(address);
        co_return;
    }

    application::WifiConnectionState wifiState() const override { return m_wifi; }
    core::Stream<application::WifiConnectionState> wifiStates() const override
    {
        return m_wifiStates.stream();
    }
    QCoro::Task<std::optional<domain::GatewayCertificate>>
    untrustedCertificate(QString address) override
    {
        // Every address gets the same answer; the list shows which ones were asked about.
        certificateChecks.append(address);
        co_return refusedCertificate;
    }
    void trustCertificate(domain::GatewayCertificate certificate) override
    {
        trusted.push_back(certificate);
        // Once a certificate is trusted, the next check finds nothing to refuse, whichever
        // certificate was passed in.
        refusedCertificate.reset();
    }
    void discoveryStartRequested() override { discoveryRunning = true; }
    void stopDiscovery() override { discoveryRunning = false; }

    void setState(application::OrbilumeConnectionState state)
    {
        // Stored before it is broadcast, so a listener that asks connectionState() finds the new
        // state. The copy has to come first, as the next line moves the value away.
        m_state = state;
        m_states.add(std::move(state));
    }
    void setWifi(application::WifiConnectionState state)
    {
        // Same order as in setState, for the same reasons.
        m_wifi = state;
        m_wifiStates.add(std::move(state));
    }

    std::vector<Login> logins;
    int resets = 0;
    std::optional<QString> lastAddress;
    QMap<QString, domain::UserCredentials> stored;
    bool rememberPassword = false;
    bool passwordStoreKeeps = true;
    domain::IpAutoCompleteOptions options{
        {QStringLiteral("192.168.42.10"), QStringLiteral("192.168.193.1")}};
    QStringList savedOptions;
    bool discoveryRunning = false;
    std::optional<domain::GatewayCertificate> refusedCertificate;
    QStringList certificateChecks;
    std::vector<domain::GatewayCertificate> trusted;
    bool holdLookups = false;
    // Look-ups started with holdLookups set wait on this until the test completes it.
    std::shared_ptr<core::Completer<>> release = std::make_shared<core::Completer<>>();

private:
    application::OrbilumeConnectionState m_state =
        application::OrbilumeConnectionState::unauthorized(
            std::make_shared<domain::CredentialsValidation>(), 0);
    application::WifiConnectionState m_wifi =
        application::WifiConnectionState::connected(QStringLiteral("Site office"), false);
    core::BroadcastChannel<application::OrbilumeConnectionState> m_states;
    core::BroadcastChannel<application::WifiConnectionState> m_wifiStates;
};

} // namespace orbilume::presentation::test
