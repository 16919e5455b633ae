#pragma once

#include "connectivity_service.h"

#include <QNetworkInformation>

namespace orbilume::infrastructure {

/// The kinds of connection up as `QNetworkInformation` tells them: a
/// reachable network (online, site or local) is Wi-Fi when the backend
/// reports Wi-Fi as its medium, else Ethernet. Nothing when it reports no
/// network or cannot tell: a network without a default route (a PC cabled
/// straight to the gateway) is "disconnected" to some backends, so their
/// "no" is left to the interfaces to decide.
std::optional<QList<ConnectivityResult>>
connectivityOfReachability(QNetworkInformation::Reachability reachability,
                           QNetworkInformation::TransportMedium medium);

/// `connectivityOfReachability` of the platform's backend, loaded at the
/// first call; nothing where no backend loads.
std::optional<QList<ConnectivityResult>> networkInformationConnectivity();

} // namespace orbilume::infrastructure
