#pragma once

#include "core/stream.h"
#include "domain/orbilume_system/communication_error.h"

#include <QString>

#include <optional>

namespace orbilume::presentation {

/// A new Wi-Fi state of the PC.
struct WifiConnectionState
{
    bool connected = false;
    QString networkName;
    bool isConnectedToOriginalOrbilumeNetwork = false;
};

/// What the gateway-information notice shows.
struct ConnectedOrbilumeInfo
{
    QString connectedAddress;
    std::optional<QString> serialNumber;
    QString firmwareVersion;
};

/// What a page container reads from the session's state holders and what
/// it asks of them. The session adapts its Wi-Fi, session-health,
/// gateway-information, input-assignment and connection state holders to
/// it; tests use a fake.
class PageContainerSources
{
public:
    virtual ~PageContainerSources() = default;

    /// Every new Wi-Fi state (not the one current when listening starts).
    virtual core::Stream<WifiConnectionState> wifiChanges() const = 0;
    /// A change of the session health, the gateway information or the
    /// input assignment: the page handles the current states again.
    virtual core::Stream<int> stateChanges() const = 0;

    /// The current session error; none while the session is fine.
    virtual std::optional<domain::SessionError> sessionError() const = 0;
    virtual bool isForeignConfigurationHintDismissed() const = 0;
    virtual void dismissForeignConfigurationHint() = 0;
    virtual void dismissEventSocketHint() = 0;
    /// The gateway information to announce, when there is some.
    virtual std::optional<ConnectedOrbilumeInfo> orbilumeInfo() const = 0;
    virtual void resetOrbilumeInfo() = 0;
    /// Whether the input assignment reports plug-and-play as removed.
    virtual bool isPlugAndPlayRemoved() const = 0;

    virtual void disconnect() = 0;
    virtual void reconnect() = 0;
};

} // namespace orbilume::presentation
