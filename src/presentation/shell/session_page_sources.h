#pragma once

#include "core/broadcast_channel.h"
#include "core/subscription.h"
#include "presentation/kit/page/page_container_sources.h"

#include <functional>
#include <memory>

namespace orbilume::application {
class ConnectedOrbilumeInfoCubit;
class InputAssignmentCubit;
class SessionHealthCubit;
class WifiConnectionCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What the page containers of a session read: the Wi-Fi, session-health
/// and gateway-information holders adapted to `PageContainerSources`;
/// logout and reload go to the login holder.
class SessionPageSources final : public PageContainerSources
{
public:
    struct Holders
    {
        std::shared_ptr<application::WifiConnectionCubit> wifi;
        std::shared_ptr<application::SessionHealthCubit> sessionHealth;
        std::shared_ptr<application::ConnectedOrbilumeInfoCubit> orbilumeInfo;
        std::function<void()> disconnect;
        std::function<void()> reconnect;
    };

    explicit SessionPageSources(Holders holders);

    /// Follows the session's input assignment, whose plug-and-play notice
    /// each page container may show.
    void followInputAssignment(std::shared_ptr<application::InputAssignmentCubit> assignment);

    core::Stream<WifiConnectionState> wifiChanges() const override;
    core::Stream<int> stateChanges() const override;
    std::optional<domain::SessionError> sessionError() const override;
    bool isForeignConfigurationHintDismissed() const override;
    void dismissForeignConfigurationHint() override;
    void dismissEventSocketHint() override;
    std::optional<ConnectedOrbilumeInfo> orbilumeInfo() const override;
    void resetOrbilumeInfo() override;
    bool isPlugAndPlayRemoved() const override;
    void disconnect() override;
    void reconnect() override;

private:
    Holders m_holders;
    core::BroadcastChannel<WifiConnectionState> m_wifiChanges;
    core::BroadcastChannel<int> m_stateChanges;
    core::Subscription m_wifi;
    core::Subscription m_health;
    core::Subscription m_info;
    core::Subscription m_inputAssignment;
    /// A plug-and-play notice not yet handed to a page container; the first
    /// container that asks shows it (one snack bar for the window).
    mutable bool m_plugAndPlayRemoved = false;
};

} // namespace orbilume::presentation
