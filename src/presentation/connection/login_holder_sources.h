/*
 * Declares the adapter between the abstract LoginSources, which the login dialogs use, and the
 * application's state holders. It is given its holders once, in the constructor, and its methods
 * pass calls on to them. Code that works through LoginSources therefore needs none of the holder
 * types.
 */
#pragma once

#include "presentation/connection/login_sources.h"

#include <memory>

namespace orbilume::application {
// Forward declarations are enough for the shared pointers below; the source file includes the full
// types, which it needs to call them.
class ConnectionPreferences;
class OrbilumeConnectionCubit;
class OrbilumeDiscoveryCubit;
class StoredAutocompletePreferences;
class WifiConnectionCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The login sources of the program: the app-wide login, Wi-Fi and
/// discovery state holders and the remembered logins.
class LoginHolderSources : public LoginSources
{
public:
    // Bundles the constructor's arguments by name. The pointers share ownership, so the holders
    // live at least as long as this object.
    struct Holders
    {
        std::shared_ptr<application::OrbilumeConnectionCubit> connection;
        std::shared_ptr<application::ConnectionPreferences> preferences;
        std::shared_ptr<application::StoredAutocompletePreferences> autocomplete;
        std::shared_ptr<application::WifiConnectionCubit> wifi;
        std::shared_ptr<application::OrbilumeDiscoveryCubit> discovery;
        std::shared_ptr<domain::GatewayCertificateCheck> certificates;
    };

    explicit LoginHolderSources(Holders holders);

    application::OrbilumeConnectionState connectionState() const override;
    // Carries changes over time, while connectionState answers for the present moment.
    core::Stream<application::OrbilumeConnectionState> connectionStates() const override;
    QCoro::Task<> connect(QString address, QString password, QString userName,
                          std::optional<QString> serialNumber) override;
    QCoro::Task<> resetFailureEvent() override;

    std::optional<QString> lastManualConnectedAddress() const override;
    QCoro::Task<std::optional<domain::UserCredentials>> getCredentialsForKey(QString key) override;
    bool savePassword() const override;
    void setSavePassword(bool savePassword) override;
    bool passwordsPersist() const override;

    QCoro::Task<domain::IpAutoCompleteOptions> loadOptions() override;
    QCoro::Task<> saveOptions(QString address) override;

    application::WifiConnectionState wifiState() const override;
    core::Stream<application::WifiConnectionState> wifiStates() const override;
    // Takes part in a two-step exchange: a certificate found here can be handed to
    // trustCertificate.
    QCoro::Task<std::optional<domain::GatewayCertificate>>
    untrustedCertificate(QString address) override;
    void trustCertificate(domain::GatewayCertificate certificate) override;
    // Returns before the start has completed, and gives the caller nothing to wait on.
    void discoveryStartRequested() override;
    void stopDiscovery() override;

private:
    Holders m_holders;
};

} // namespace orbilume::presentation
