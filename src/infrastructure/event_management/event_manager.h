#pragma once

#include "qv_web_socket.h"

#include "core/broadcast_channel.h"
#include "core/disposable.h"
#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "domain/events/i_event_manager.h"

#include <QString>

class QTimer;

#include <deque>
#include <memory>
#include <optional>

namespace orbilume::infrastructure {

class CommunicationMonitor;
class IDeviceRestApi;
class IEventingRestApi;
class IRestCaller;

/// The session's gateway events. It connects the event socket on demand
/// ("wss://" + the REST client's gateway IP + ":1234"), registers the
/// session's client id on it, subscribes observed inputs through the
/// eventing REST API, decodes each pushed message into a `DomainEvent` and
/// publishes it; events drop the matching cached answers of the device API.
///
/// Pushed messages wait in a bounded queue and are decoded at most
/// `kMessagesPerTurn` per turn of the event loop (the first batch as a
/// queued call, later ones on a zero timer of the loop), so a flood cannot stall
/// it; what arrives while the queue is full is dropped and counted, and each
/// such burst is logged once when the queue has drained.
///
/// There is no automatic reconnection: the next `subscribeAll` connects
/// again. A socket that cannot be opened or drops is reported to the
/// communication monitor once (`eventSocketLost`, a session hint), and again
/// only after a connection has succeeded meanwhile; REST work never waits
/// for the socket. When its scope ends (logout) with subscriptions made, it
/// ends them at the gateway.
class EventManager final : public domain::IEventManager, public core::Disposable
{
public:
    /// The gateway's event socket port.
    static constexpr int kEventSocketPort = 1234;
    /// Messages decoded and published per turn of the event loop.
    static constexpr int kMessagesPerTurn = 32;
    /// Messages that may wait to be decoded.
    static constexpr int kMaxQueuedMessages = 256;

    EventManager(std::shared_ptr<IEventingRestApi> eventingApi,
                 std::shared_ptr<IDeviceRestApi> deviceApi, std::shared_ptr<IQvWebSocket> webSocket,
                 std::shared_ptr<IRestCaller> restCaller,
                 std::shared_ptr<CommunicationMonitor> monitor);
    ~EventManager() override;

    QCoro::Task<> subscribeAll(domain::ObservableObjects objects) override;
    QCoro::Task<> unsubscribeAll() override;
    core::Stream<std::optional<domain::AnyDomainEvent>> lastEvent() const override;
    /// Ends the subscriptions when any were made; a failure is logged.
    QCoro::Task<> onDispose() override;

    /// The id this client registers on the event socket: a random UUID made
    /// at construction, fixed for the session.
    const QString &id() const { return m_id; }
    /// The ids of all observed objects, in the order they were added.
    const core::OrderedSet<QString> &subscribedIds() const { return m_subscribedIds; }
    /// Messages waiting to be decoded.
    int queuedMessages() const { return int(m_queue.size()); }
    /// Messages dropped because the queue was full, over the session.
    quint64 droppedMessages() const { return m_dropped; }

private:
    bool isConnected() const;
    QCoro::Task<> connectSocket();
    void queueText(const QString &text);
    void postDecoding();
    void decodeQueued();
    void receivedText(const QString &text);
    void socketEnded(quint64 generation);
    void reportLost();

    std::shared_ptr<IEventingRestApi> m_eventingApi;
    std::shared_ptr<IDeviceRestApi> m_deviceApi;
    std::shared_ptr<IQvWebSocket> m_webSocket;
    std::shared_ptr<IRestCaller> m_restCaller;
    std::shared_ptr<CommunicationMonitor> m_monitor;
    QString m_id;
    core::OrderedSet<QString> m_subscribedIds;
    std::optional<domain::AnyDomainEvent> m_lastEvent;
    core::BroadcastChannel<std::optional<domain::AnyDomainEvent>> m_events{
        QStringLiteral("Event manager listener")};
    std::unique_ptr<IEventSocket> m_socket;
    std::deque<QString> m_queue;
    /// Set while a batch is due (queued, or on `m_nextBatch`).
    bool m_decodePosted = false;
    std::unique_ptr<QTimer> m_nextBatch;
    quint64 m_dropped = 0;
    /// Dropped since the queue was last empty.
    quint64 m_droppedInBurst = 0;
    /// Counts the sockets opened, so that the end of one that was replaced
    /// or closed on purpose is told apart from a drop of the current one.
    quint64 m_generation = 0;
    bool m_connecting = false;
    /// Set once a lost socket has been reported; cleared by a connection.
    bool m_lossReported = false;
    /// Whether subscriptions may exist at the gateway.
    bool m_subscribed = false;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
