#pragma once

#include "connectivity_service.h"

#include "core/broadcast_channel.h"
#include "core/lifetime.h"

namespace orbilume::infrastructure {

/// The connectivity of `primary` (NetworkManager's), or of `fallback` where
/// the primary cannot tell. The first watch of the changes decides which of
/// the two is followed and publishes that one's current connectivity at
/// once, so that a listener learns the state without waiting for a change.
class FallbackConnectivity final : public ConnectivityService
{
public:
    FallbackConnectivity(ConnectivityService &primary, ConnectivityService &fallback);

    QCoro::Task<std::optional<QList<ConnectivityResult>>> checkConnectivity() override;
    core::Stream<QList<ConnectivityResult>> onConnectivityChanged() override;

private:
    QCoro::Task<> startWatching();

    ConnectivityService &m_primary;
    ConnectivityService &m_fallback;
    bool m_watching = false;
    core::BroadcastChannel<QList<ConnectivityResult>> m_changes{
        QStringLiteral("Connectivity listener")};
    core::Subscription m_followed;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
