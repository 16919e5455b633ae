#pragma once

#include <QString>

namespace orbilume::application {

/// The PC's network as the pages see it: `unknown` before the first report,
/// `notConnected`, or `connected` with the network's name (empty when the
/// platform gives none, as on Ethernet) and whether it is the network the
/// user logged in on.
struct WifiConnectionState
{
    enum class Kind
    {
        unknown,
        notConnected,
        connected,
    };

    Kind kind = Kind::unknown;
    QString networkName;
    bool isConnectedToOriginalOrbilumeNetwork = false;

    static WifiConnectionState unknown() { return {}; }
    static WifiConnectionState notConnected() { return {Kind::notConnected, {}, false}; }
    static WifiConnectionState connected(QString networkName, bool isOriginalNetwork)
    {
        return {Kind::connected, std::move(networkName), isOriginalNetwork};
    }
    bool operator==(const WifiConnectionState &) const = default;
};

} // namespace orbilume::application
