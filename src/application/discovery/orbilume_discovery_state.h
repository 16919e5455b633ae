#pragma once

#include "domain/orbilume_system/orbilume_advertisement.h"

#include <QList>

namespace orbilume::application {

/// What the discovery view shows: nothing yet (`idle`), a running search with
/// the gateways found so far, no gateway found within the hint time, or a
/// failed search.
struct OrbilumeDiscoveryState
{
    enum class Kind
    {
        idle,
        searching,
        unsuccessfulSearch,
        failure,
    };

    Kind kind = Kind::idle;
    /// The gateways found so far while `searching`.
    QList<domain::OrbilumeAdvertisement> foundOrbilumes;

    static OrbilumeDiscoveryState idle() { return {}; }
    static OrbilumeDiscoveryState searching(QList<domain::OrbilumeAdvertisement> found)
    {
        return {Kind::searching, std::move(found)};
    }
    static OrbilumeDiscoveryState unsuccessfulSearch() { return {Kind::unsuccessfulSearch, {}}; }
    static OrbilumeDiscoveryState failure() { return {Kind::failure, {}}; }
    bool operator==(const OrbilumeDiscoveryState &) const = default;
};

} // namespace orbilume::application
