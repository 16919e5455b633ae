/*
 * Combines two connectivity services into one that answers from the first and turns to the second
 * when the first returns nothing. A one-off check makes this choice anew on every call, while the
 * change stream makes it once, at the first watch, and then stays with that source. Changes from
 * the chosen source pass through m_changes, so all listeners share one upstream subscription.
 */
#include "fallback_connectivity.h"

#include "core/detach.h"
#include "core/event_loop.h"

namespace orbilume::infrastructure {

FallbackConnectivity::FallbackConnectivity(ConnectivityService &primary,
                                           ConnectivityService &fallback)
    : m_primary(primary)
    , m_fallback(fallback)
{}

QCoro::Task<std::optional<QList<ConnectivityResult>>> FallbackConnectivity::checkConnectivity()
{
    auto alive = m_lifetime.token();
    auto asking = m_primary.checkConnectivity();
    auto results = co_await asking;
    alive.ensure();
    if (!results) {
        auto falling = m_fallback.checkConnectivity();
        results = co_await falling;
    }
    co_return results;
}

core::Stream<QList<ConnectivityResult>> FallbackConnectivity::onConnectivityChanged()
{
    if (!m_watching) {
        // Set before the task starts, so a second call cannot start a second watch.
        m_watching = true;
        core::detach(startWatching(), QStringLiteral("Watching the connectivity"));
    }
    return m_changes.stream();
}

QCoro::Task<> FallbackConnectivity::startWatching()
{
    auto alive = m_lifetime.token();
    // The caller subscribes to the stream it was handed after this returns:
    // the current state is published only once it listens.
    co_await core::skipFrame();
    if (!alive) {
        co_return;
    }
    auto asking = m_primary.checkConnectivity();
    auto results = co_await asking;
    if (!alive) {
        co_return;
    }
    ConnectivityService *followed = &m_primary;
    if (!results) {
        followed = &m_fallback;
        auto falling = m_fallback.checkConnectivity();
        results = co_await falling;
        if (!alive) {
            co_return;
        }
    }
    m_followed = followed->onConnectivityChanged().listen(
        [this, alive](const QList<ConnectivityResult> &changed) {
            if (alive) {
                m_changes.add(changed);
            }
        });
    // When neither service can tell, nothing is published here and listeners hear first of the
    // next change.
    if (results) {
        m_changes.add(*results);
    }
}

} // namespace orbilume::infrastructure
