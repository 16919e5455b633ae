/*
 * Translates what Qt's network information backend reports into the application's connection
 * kinds. The lookup loads the backend, takes its reachability and medium, and hands both to a pure
 * mapping that can be used without a backend.
 */
#include "network_information_reachability.h"

namespace orbilume::infrastructure {

std::optional<QList<ConnectivityResult>>
connectivityOfReachability(QNetworkInformation::Reachability reachability,
                           QNetworkInformation::TransportMedium medium)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Local:
        // A medium the backend cannot name also counts as Ethernet: Site with an Unknown medium
        // gives {ethernet}.
        return QList<ConnectivityResult>{medium == QNetworkInformation::TransportMedium::WiFi
                                             ? ConnectivityResult::wifi
                                             : ConnectivityResult::ethernet};
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Unknown: break;
    }
    return std::nullopt;
}

std::optional<QList<ConnectivityResult>> networkInformationConnectivity()
{
    // The static makes this a single attempt for the whole process; a failed load is not tried
    // again.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!loaded || information == nullptr) {
        return std::nullopt;
    }
    return connectivityOfReachability(information->reachability(), information->transportMedium());
}

} // namespace orbilume::infrastructure
