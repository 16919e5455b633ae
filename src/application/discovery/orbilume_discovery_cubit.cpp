/*
 * Starts and stops the gateway search through the adapter and turns its statuses into view states.
 * Adapter statuses and the no-result timer meet in one handler, so both publish the same way. One
 * flag turns away a second start while a search runs; another keeps a single status subscription
 * across repeated starts.
 */
#include "orbilume_discovery_cubit.h"

#include "core/detach.h"
#include "core/lifetime.h"

namespace orbilume::application {

OrbilumeDiscoveryCubit::OrbilumeDiscoveryCubit(
    std::shared_ptr<domain::OrbilumeDiscoveryAdapter> adapter, core::Clock &clock)
    : StateHolder(OrbilumeDiscoveryState::idle())
    , m_adapter(std::move(adapter))
    , m_clock(clock)
{}

QCoro::Task<> OrbilumeDiscoveryCubit::discoveryStartRequested()
{
    if (m_running) {
        co_return;
    }
    auto alive = lifetime().token();
    // Set before the first suspension, so that a second call made while the adapter is still
    // starting returns at once.
    m_running = true;
    try {
        // Listening begins before the start, so statuses reported during it are heard. A failed
        // start keeps the subscription for the next attempt.
        if (!m_subscribed) {
            m_subscribed = true;
            m_statusSubscription =
                m_adapter->status().listen([this, alive](const domain::DiscoveryStatus &status) {
                    if (alive) {
                        handleStatus(status);
                    }
                });
        }
        auto starting = m_adapter->start();
        co_await starting;
        alive.ensure();
        m_noResultTimer = m_clock.startTimer(kNoResultHint, [this, alive] {
            if (alive) {
                handleStatus(domain::DiscoveryStatus::noResult);
            }
        });
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        alive.ensure();
        m_running = false;
        emit(OrbilumeDiscoveryState::failure());
    }
}

void OrbilumeDiscoveryCubit::stopDiscovery()
{
    m_noResultTimer.cancel();
    core::detach(m_adapter->stop(), QStringLiteral("Stopping the discovery"));
    m_running = false;
}

QCoro::Task<> OrbilumeDiscoveryCubit::close()
{
    auto alive = lifetime().token();
    m_noResultTimer.cancel();
    // The local copy keeps the adapter alive while its stop is awaited.
    auto adapter = m_adapter;
    auto stopping = adapter->stop();
    co_await stopping;
    alive.ensure();
    // Cancelled only after the stop, so that statuses reported while stopping still reach the
    // view.
    m_statusSubscription.cancel();
    auto closing = StateHolder::close();
    co_await closing;
}

void OrbilumeDiscoveryCubit::handleStatus(domain::DiscoveryStatus status)
{
    switch (status) {
    case domain::DiscoveryStatus::idle: emit(OrbilumeDiscoveryState::idle()); return;
    case domain::DiscoveryStatus::searchStarted:
        emit(OrbilumeDiscoveryState::searching({}));
        return;
    case domain::DiscoveryStatus::listChanged: {
        auto found = withoutDuplicates(m_adapter->discoveredOrbilumes());
        // An empty list leaves the hint timer running, since nothing has been found yet.
        if (!found.isEmpty()) {
            m_noResultTimer.cancel();
        }
        emit(OrbilumeDiscoveryState::searching(std::move(found)));
        return;
    }
    case domain::DiscoveryStatus::noResult:
        emit(OrbilumeDiscoveryState::unsuccessfulSearch());
        return;
    }
    emit(OrbilumeDiscoveryState::failure());
}

QList<domain::OrbilumeAdvertisement> OrbilumeDiscoveryCubit::withoutDuplicates(
    const QList<domain::OrbilumeAdvertisement> &advertisements)
{
    QList<domain::OrbilumeAdvertisement> result;
    for (const auto &advertisement : advertisements) {
        // Serial numbers A, B, A give two entries: A with the data of the third advertisement,
        // then B.
        auto same = std::find_if(result.begin(), result.end(), [&](const auto &kept) {
            return kept.serialNumber() == advertisement.serialNumber();
        });
        if (same == result.end()) {
            result.append(advertisement);
        } else {
            *same = advertisement;
        }
    }
    return result;
}

} // namespace orbilume::application
