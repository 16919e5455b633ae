#pragma once

#include "orbilume_discovery_state.h"

#include "core/clock.h"
#include "core/state_holder.h"
#include "core/subscription.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// Drives the gateway search on the local network and shows its progress:
/// the found gateways without duplicates, and a hint when a search has found
/// nothing for a minute (the search itself goes on).
class OrbilumeDiscoveryCubit : public core::StateHolder<OrbilumeDiscoveryState>
{
public:
    static constexpr core::Milliseconds kNoResultHint{60000};

    OrbilumeDiscoveryCubit(std::shared_ptr<domain::OrbilumeDiscoveryAdapter> adapter,
                           core::Clock &clock);

    /// Starts a search unless one runs. A failing start publishes `failure`
    /// and allows a new start.
    QCoro::Task<> discoveryStartRequested();
    /// Asks the adapter to stop without waiting; the last state stays until
    /// the adapter reports its next status.
    void stopDiscovery();
    /// Waits for the adapter to stop, then closes.
    QCoro::Task<> close() override;

    /// One advertisement per serial number, at the position where the serial
    /// number first occurs, with the data of its last occurrence.
    static QList<domain::OrbilumeAdvertisement>
    withoutDuplicates(const QList<domain::OrbilumeAdvertisement> &advertisements);

private:
    void handleStatus(domain::DiscoveryStatus status);

    std::shared_ptr<domain::OrbilumeDiscoveryAdapter> m_adapter;
    core::Clock &m_clock;
    core::Subscription m_statusSubscription;
    bool m_subscribed = false;
    bool m_running = false;
    core::Timer m_noResultTimer;
};

} // namespace orbilume::application
