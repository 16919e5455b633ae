#pragma once

#include "application/connectivity/wifi_connection_state.h"
#include "application/session/orbilume_connection_state.h"
#include "core/stream.h"
#include "domain/orbilume_system/gateway_certificate_check.h"
#include "domain/stored_credentials/ip_auto_complete_options.h"
#include "domain/stored_credentials/user_credentials.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace orbilume::presentation {

/// What the login screens read and call: the login state holder, the
/// remembered logins and the remember-password flag, the address
/// suggestions and the PC's network. The program adapts its state holders
/// to it (`LoginHolderSources`); tests give a fake.
class LoginSources
{
public:
    virtual ~LoginSources() = default;

    /// The login state now, and every new one after it.
    virtual application::OrbilumeConnectionState connectionState() const = 0;
    virtual core::Stream<application::OrbilumeConnectionState> connectionStates() const = 0;
    /// Logs in; `serialNumber` keys the remembered login of a discovered gateway.
    virtual QCoro::Task<> connect(QString address, QString password, QString userName,
                                  std::optional<QString> serialNumber) = 0;
    /// Back to a clean `unauthorized` after a failed attempt.
    virtual QCoro::Task<> resetFailureEvent() = 0;

    virtual std::optional<QString> lastManualConnectedAddress() const = 0;
    virtual QCoro::Task<std::optional<domain::UserCredentials>>
    getCredentialsForKey(QString key) = 0;
    virtual bool savePassword() const = 0;
    virtual void setSavePassword(bool savePassword) = 0;
    /// Whether a remembered password outlives the program's run.
    virtual bool passwordsPersist() const = 0;

    virtual QCoro::Task<domain::IpAutoCompleteOptions> loadOptions() = 0;
    virtual QCoro::Task<> saveOptions(QString address) = 0;

    /// The PC's network now, and every new state after it.
    virtual application::WifiConnectionState wifiState() const = 0;
    virtual core::Stream<application::WifiConnectionState> wifiStates() const = 0;

    /// The gateway's certificate when verification refuses it and the user
    /// has not trusted it yet; trusting it lets the next login pass.
    virtual QCoro::Task<std::optional<domain::GatewayCertificate>>
    untrustedCertificate(QString address) = 0;
    virtual void trustCertificate(domain::GatewayCertificate certificate) = 0;

    /// Discovery follows the network: it runs while the PC has one.
    virtual void discoveryStartRequested() = 0;
    virtual void stopDiscovery() = 0;
};

} // namespace orbilume::presentation
