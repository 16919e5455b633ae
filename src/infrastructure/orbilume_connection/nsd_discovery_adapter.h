#pragma once

#include "dns_sd_backend.h"

#include "core/async_mutex.h"
#include "core/event_loop.h"
#include "core/guarded_call.h"
#include "core/lifetime.h"
#include "core/stream.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"

#include <deque>
#include <memory>
#include <stdexcept>

namespace orbilume::infrastructure {

namespace detail {

/// A channel with one listener that keeps what is added before anyone
/// listens and hands it over, in order, once someone does. Deliveries are
/// queued on the event loop (a listener that throws is logged, and the
/// following values are still delivered). It can be listened to once.
template<typename T>
class SingleListenerChannel
{
public:
    SingleListenerChannel()
        : m_state(std::make_shared<State>())
    {}
    SingleListenerChannel(const SingleListenerChannel &) = delete;
    SingleListenerChannel &operator=(const SingleListenerChannel &) = delete;

    void add(T value)
    {
        if (m_state->cancelled) {
            return;
        }
        m_state->pending.push_back(std::move(value));
        schedule(m_state);
    }

    /// The listener first receives `first`, then everything added.
    /// Throws `std::logic_error` at a second listen.
    core::Stream<T> streamStartingWith(T first) const
    {
        std::weak_ptr<State> weak = m_state;
        return core::Stream<T>([weak, first](typename core::Stream<T>::Handler onData,
                                             typename core::Stream<T>::DoneHandler) {
            auto state = weak.lock();
            if (!state) {
                return core::Subscription();
            }
            if (state->listened) {
                throw std::logic_error("The discovery status can be listened to once");
            }
            state->listened = true;
            state->handler = std::move(onData);
            state->pending.push_front(first);
            schedule(state);
            return core::Subscription([weak] {
                if (auto state = weak.lock()) {
                    state->cancelled = true;
                    state->handler = nullptr;
                    state->pending.clear();
                }
            });
        });
    }

private:
    struct State
    {
        std::deque<T> pending;
        typename core::Stream<T>::Handler handler;
        bool listened = false;
        bool cancelled = false;
        bool scheduled = false;
    };

    static void schedule(const std::shared_ptr<State> &state)
    {
        if (!state->handler || state->scheduled) {
            return;
        }
        state->scheduled = true;
        core::postToEventLoop([weak = std::weak_ptr<State>(state)] {
            auto state = weak.lock();
            if (!state) {
                return;
            }
            state->scheduled = false;
            while (state->handler && !state->pending.empty()) {
                T value = std::move(state->pending.front());
                state->pending.pop_front();
                auto handler = state->handler;
                core::callGuarded(QStringLiteral("Discovery status listener"),
                                  [&] { handler(value); });
            }
        });
    }

    std::shared_ptr<State> m_state;
};

} // namespace detail

/// Finds gateways by DNS-SD: browses "_http._tcp", keeps every service whose
/// name marks it as a gateway and reports the progress on `status`.
class NsdDiscoveryAdapter final : public domain::OrbilumeDiscoveryAdapter
{
public:
    static inline const QString serviceType = QStringLiteral("_http._tcp");
    static inline const QString serviceNameMarker = QStringLiteral("orbilumeapp");

    explicit NsdDiscoveryAdapter(std::shared_ptr<DnsSdBackend> backend);
    ~NsdDiscoveryAdapter() override;

    /// Begins a new run with an empty list. A `domain::DomainError` thrown by
    /// the DNS-SD service arrives as `DomainErrorException`; other failures
    /// unchanged. Start and stop end with `core::ObjectReleasedError` when
    /// the adapter is released while they wait.
    QCoro::Task<> start() override;
    /// Ends the run; failures of the DNS-SD service are ignored.
    QCoro::Task<> stop() override;
    /// First `idle`, then every status published since the adapter was made.
    /// Can be listened to once.
    core::Stream<domain::DiscoveryStatus> status() const override;
    QList<domain::OrbilumeAdvertisement> discoveredOrbilumes() const override;

private:
    void onServiceFound(const DnsSdService &service, DnsSdServiceStatus status);
    void handleFoundService(const DnsSdService &service);
    void handleLostService(const DnsSdService &service);
    QCoro::Task<> stopDiscovery();

    std::shared_ptr<DnsSdBackend> m_backend;
    std::shared_ptr<DnsSdDiscovery> m_discovery;
    core::AsyncMutex m_mutex;
    detail::SingleListenerChannel<domain::DiscoveryStatus> m_statusChannel;
    QList<domain::OrbilumeAdvertisement> m_discoveredOrbilumes;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
