/*
 * Adapts the state holders of a session to the interface the page containers read. Wi-Fi states
 * are converted and sent on with their values, while changes of session health and gateway
 * information only cause a ping on a second channel, after which a listener reads the current
 * values through the getters. Dismissals, resets and connection requests go straight back to a
 * holder or callback. The plug-and-play notice is followed separately, once an input assignment
 * exists.
 */
#include "session_page_sources.h"

#include "application/connectivity/wifi_connection_cubit.h"
#include "application/gateway/connected_orbilume_info_cubit.h"
#include "application/input_management/input_assignment_cubit.h"
#include "application/session/session_health_cubit.h"

namespace orbilume::presentation {

// The three holders must be non-null, since their streams are opened here.
SessionPageSources::SessionPageSources(Holders holders)
    : m_holders(std::move(holders))
{
    // The channels are members: the subscriptions end with the sources.
    auto *wifiChanges = &m_wifiChanges;
    // The lambdas keep raw pointers to these members, so the object must stay at its address while
    // subscribed.
    auto *stateChanges = &m_stateChanges;
    m_wifi = m_holders.wifi->stream().listen(
        [wifiChanges](const application::WifiConnectionState &state) {
            wifiChanges->add(
                WifiConnectionState{state.kind == application::WifiConnectionState::Kind::connected,
                                    state.networkName, state.isConnectedToOriginalOrbilumeNetwork});
        });
    // The 0 carries no meaning: it only tells listeners to read again.
    m_health = m_holders.sessionHealth->stream().listen(
        [stateChanges](const application::SessionHealthState &) { stateChanges->add(0); });
    m_info = m_holders.orbilumeInfo->stream().listen(
        [stateChanges](const application::ConnectedOrbilumeInfoState &) { stateChanges->add(0); });
}

core::Stream<WifiConnectionState> SessionPageSources::wifiChanges() const
{
    return m_wifiChanges.stream();
}

core::Stream<int> SessionPageSources::stateChanges() const
{
    return m_stateChanges.stream();
}

std::optional<domain::SessionError> SessionPageSources::sessionError() const
{
    return m_holders.sessionHealth->state().error;
}

bool SessionPageSources::isForeignConfigurationHintDismissed() const
{
    // The health holder itself stays silent once the hint was dismissed.
    return false;
}

void SessionPageSources::dismissForeignConfigurationHint()
{
    m_holders.sessionHealth->dismissForeignConfigurationHint();
}

void SessionPageSources::dismissEventSocketHint()
{
    m_holders.sessionHealth->dismissEventSocketHint();
}

std::optional<ConnectedOrbilumeInfo> SessionPageSources::orbilumeInfo() const
{
    const application::ConnectedOrbilumeInfoState &state = m_holders.orbilumeInfo->state();
    if (!state.hasInfo) {
        return std::nullopt;
    }
    return ConnectedOrbilumeInfo{state.connectedAddress, state.serialNumber, state.firmwareVersion};
}

void SessionPageSources::resetOrbilumeInfo()
{
    m_holders.orbilumeInfo->reset();
}

void SessionPageSources::followInputAssignment(
    std::shared_ptr<application::InputAssignmentCubit> assignment)
{
    auto *stateChanges = &m_stateChanges;
    bool *removed = &m_plugAndPlayRemoved;
    // The sources own the subscription, so the pointers outlive it.
    m_inputAssignment = assignment->stream().listen([stateChanges, removed](const auto &state) {
        if (state.kind == application::InputAssignmentState::Kind::plugAndPlayRemoved) {
            *removed = true;
            // The flag is set first, so a listener that asks during this ping already finds it.
            stateChanges->add(0);
        }
    });
}

bool SessionPageSources::isPlugAndPlayRemoved() const
{
    // Reading takes the notice: after one notice the first call answers true and the second false,
    // so keep the result instead of asking twice.
    return std::exchange(m_plugAndPlayRemoved, false);
}

void SessionPageSources::disconnect()
{
    m_holders.disconnect();
}

void SessionPageSources::reconnect()
{
    m_holders.reconnect();
}

} // namespace orbilume::presentation
