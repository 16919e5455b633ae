/*
 * Carries gateway messages from the event socket to the listeners of a stream, and manages the
 * subscriptions that cause them. Subscribing records the object ids, opens the socket if needed
 * and then posts the ids over REST under the client id registered on that socket. Incoming text
 * goes through a queue to the decoder, which checks it against the recorded ids; the result first
 * drops stale cache entries and is then published. Handlers and coroutines hold a lifetime token,
 * because they can resume after the manager is gone.
 */
#include "event_manager.h"

#include "event_message_decoder.h"

#include "core/event_loop.h"
#include "core/guarded_call.h"
#include "core/qv_logger.h"
#include "domain/devices/basic_switch.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/eventing_rest_api.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include <QTimer>
#include <QUuid>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using core::LogLevel;
using Outcome = DecodedEventMessage::Outcome;
using Stale = DecodedEventMessage::Stale;

const QString kSection = u"communication"_s;

void logCommunication(const QString &message, LogLevel level)
{
    core::QvLogger::instance().logData(message, level, kSection);
}

// Rethrowing is the way to reach the message inside an exception_ptr; something not derived from
// std::exception gets a fixed text.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

} // namespace

EventManager::EventManager(std::shared_ptr<IEventingRestApi> eventingApi,
                           std::shared_ptr<IDeviceRestApi> deviceApi,
                           std::shared_ptr<IQvWebSocket> webSocket,
                           std::shared_ptr<IRestCaller> restCaller,
                           std::shared_ptr<CommunicationMonitor> monitor)
    : m_eventingApi(std::move(eventingApi))
    , m_deviceApi(std::move(deviceApi))
    , m_webSocket(std::move(webSocket))
    , m_restCaller(std::move(restCaller))
    , m_monitor(std::move(monitor))
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_nextBatch(std::make_unique<QTimer>())
{
    m_nextBatch->setSingleShot(true);
    m_nextBatch->setInterval(0);
    // The timer is owned by the manager and is also the connection's context, so this callback
    // cannot outlive `this` and needs no lifetime token.
    QObject::connect(m_nextBatch.get(), &QTimer::timeout, m_nextBatch.get(),
                     [this] { decodeQueued(); });
}

// Defined here because the header only forward-declares QTimer, and unique_ptr needs the complete
// type to delete it.
EventManager::~EventManager() = default;

bool EventManager::isConnected() const
{
    return m_socket && m_socket->isOpen();
}

// Opens the socket and registers the client id on it. Failures are logged and reported to the
// monitor instead of thrown, so a caller that must know the outcome has to ask isConnected().
// Without a gateway address it returns before any state changes, and reports no loss.
QCoro::Task<> EventManager::connectSocket()
{
    if (m_connecting) {
        co_return;
    }
    const auto address = m_restCaller->connectionAddress();
    if (!address) {
        logCommunication(u"Error connecting WebSocket - no address"_s, LogLevel::exception);
        co_return;
    }
    auto alive = m_lifetime.token();
    m_connecting = true;
    // Each attempt takes a new number, and its onDone handler keeps a copy. If attempt 2 has
    // started when the socket of attempt 1 ends, socketEnded(1) finds 2 and ignores it.
    const quint64 generation = ++m_generation;
    QUrl url;
    url.setScheme(u"wss"_s);
    url.setHost(address->ip().normalized());
    url.setPort(kEventSocketPort);
    std::exception_ptr failure;
    try {
        EventSocketHandlers handlers{
            .onText =
                [this, alive](const QString &text) {
                    if (alive) {
                        queueText(text);
                    }
                },
            .onBinary =
                [](const QByteArray &) {
                    logCommunication(u"Websocket received data that is not a string"_s,
                                     LogLevel::warning);
                },
            .onDone =
                [this, alive, generation] {
                    logCommunication(u"WebSocket onDone"_s, LogLevel::info);
                    if (alive) {
                        socketEnded(generation);
                    }
                },
            .onError =
                [](const QString &error) {
                    logCommunication(u"WebSocket onError... "_s + error, LogLevel::exception);
                },
        };
        auto connecting = m_webSocket->connect(url, std::move(handlers));
        std::unique_ptr<IEventSocket> socket = co_await connecting;
        // The manager may have been destroyed during the wait. The new socket is then released
        // with this coroutine's locals and no member is touched.
        if (!alive) {
            co_return;
        }
        // An earlier socket ends here without calling its handlers.
        m_socket = std::move(socket);
        const nlohmann::ordered_json registration{{"id", m_id.toStdString()}};
        m_socket->sendText(QString::fromStdString(registration.dump()));
        logCommunication(u"Registered Websocket with UUID: "_s + m_id, LogLevel::info);
        // Cleared only once the registration has been handed to the socket, so repeated failed
        // attempts produce a single report.
        m_lossReported = false;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    // Success and failure both pass here. If the flag stayed set, every later call would return at
    // the top and no socket could be opened again.
    m_connecting = false;
    if (failure) {
        logCommunication(u"Error connecting WebSocket "_s + describe(failure), LogLevel::exception);
        reportLost();
    }
}

QCoro::Task<> EventManager::subscribeAll(domain::ObservableObjects objects)
{
    auto alive = m_lifetime.token();
    QList<QString> motionSensors;
    QList<QString> lightSensors;
    QList<QString> switches;
    for (const auto &object : objects) {
        // Ids are recorded before the gateway is asked, so an event that arrives early is already
        // recognised as observed. Calls add to the set; only unsubscribeAll() empties it. An
        // object of none of the three kinds is recorded but not sent to the gateway.
        m_subscribedIds.insert(object.id());
        if (object.is<domain::MotionSensor>()) {
            motionSensors.append(object.id());
        } else if (object.is<domain::LightSensor>()) {
            lightSensors.append(object.id());
        } else if (object.is<domain::BasicSwitch>()) {
            switches.append(object.id());
        }
    }
    // Set before the first wait, so that onDispose() also cleans up after a subscription that
    // failed halfway.
    m_subscribed = true;
    if (!isConnected()) {
        auto connecting = connectSocket();
        co_await connecting;
        alive.ensure();
    }
    // Posted even if the connection attempt failed, since connectSocket() does not throw for that.
    auto subscribing =
        m_eventingApi->postSubscribeDevices(motionSensors, lightSensors, switches, m_id);
    co_await subscribing;
    alive.ensure();
    for (const QString &id : motionSensors) {
        m_deviceApi->invalidateSensorMotionDetectionCache(id);
    }
    // A button state read while its switch was not subscribed may be stale:
    // no event told of its release.
    for (const QString &id : switches) {
        m_deviceApi->invalidateSwitchesCache(id);
    }
}

QCoro::Task<> EventManager::unsubscribeAll()
{
    auto alive = m_lifetime.token();
    m_subscribedIds.clear();
    // Moving the socket out makes m_socket null at once, so isConnected() is false while the close
    // is still running.
    if (std::unique_ptr<IEventSocket> socket = std::move(m_socket)) {
        // The closing socket is owned here: its end is no drop.
        auto closing = socket->close();
        co_await closing;
        alive.ensure();
    }
    auto unsubscribing = m_eventingApi->postUnsubscribeAll();
    co_await unsubscribing;
    alive.ensure();
    // Reached only when the gateway call succeeded. After an exception the flag stays set, and
    // onDispose() tries again.
    m_subscribed = false;
}

QCoro::Task<> EventManager::onDispose()
{
    if (!m_subscribed && !m_socket) {
        co_return;
    }
    try {
        auto ending = unsubscribeAll();
        co_await ending;
    } catch (const std::exception &error) {
        logCommunication(u"Error unsubscribing at the end of the session: "_s
                             + QString::fromUtf8(error.what()),
                         LogLevel::exception);
    }
}

// Gives each listener the last event known when it starts listening, or an empty value if there is
// none, followed by the later ones. The replay reads the manager's state, so it is skipped when
// the manager no longer exists.
core::Stream<std::optional<domain::AnyDomainEvent>> EventManager::lastEvent() const
{
    using Value = std::optional<domain::AnyDomainEvent>;
    auto later = m_events.stream();
    auto alive = m_lifetime.token();
    const EventManager *self = this;
    return core::Stream<Value>([later, alive, self](core::Stream<Value>::Handler onData,
                                                    core::Stream<Value>::DoneHandler onDone) {
        // Shared with the queued replay: a listener that cancels before the event loop gets to it
        // receives nothing.
        auto active = std::make_shared<bool>(true);
        if (alive) {
            // Queued like every later event, so it arrives first.
            core::postToEventLoop([active, onData, last = self->m_lastEvent] {
                if (*active) {
                    core::callGuarded(u"Event manager listener"_s, [&] { onData(last); });
                }
            });
        }
        auto subscription =
            std::make_shared<core::Subscription>(later.listen(onData, std::move(onDone)));
        return core::Subscription([active, subscription] {
            *active = false;
            subscription->cancel();
        });
    });
}

void EventManager::queueText(const QString &text)
{
    // The newest message is the one dropped; those already waiting keep their place and order. If
    // 300 arrive before any decoding, 256 are queued and 44 counted in both counters.
    if (m_queue.size() >= size_t(kMaxQueuedMessages)) {
        ++m_dropped;
        ++m_droppedInBurst;
        return;
    }
    m_queue.push_back(text);
    // At most one batch is due at a time; texts that arrive meanwhile join the queue it will take
    // from.
    if (!m_decodePosted) {
        postDecoding();
    }
}

void EventManager::postDecoding()
{
    m_decodePosted = true;
    core::postToEventLoop([this, alive = m_lifetime.token()] {
        if (alive) {
            decodeQueued();
        }
    });
}

// Takes one batch and schedules another if texts remain. With 100 waiting and none arriving, it
// runs four times, taking 32, 32, 32 and 4.
void EventManager::decodeQueued()
{
    m_decodePosted = false;
    for (int taken = 0; taken < kMessagesPerTurn && !m_queue.empty(); ++taken) {
        const QString text = std::move(m_queue.front());
        m_queue.pop_front();
        // The guard is per message, so an exception from one does not keep the rest of the batch
        // from being decoded.
        core::callGuarded(kSection, [&] { receivedText(text); });
    }
    if (!m_queue.empty()) {
        // The rest waits for the next turn of the event loop: a timer of
        // the loop, unlike a queued call, lets the other work of the turn
        // (timers, sockets) run first.
        m_decodePosted = true;
        m_nextBatch->start();
        return;
    }
    if (m_droppedInBurst > 0) {
        logCommunication(
            u"Websocket messages dropped while the program fell behind: %1"_s.arg(m_droppedInBurst),
            LogLevel::warning);
        m_droppedInBurst = 0;
    }
}

void EventManager::receivedText(const QString &text)
{
    logCommunication(u"Websocket data received: "_s + text, LogLevel::info);
    const QByteArray utf8 = text.toUtf8();
    DecodedEventMessage decoded = decodeEventMessage(
        std::string_view(utf8.constData(), size_t(utf8.size())), m_subscribedIds);
    switch (decoded.outcome) {
    case Outcome::notJson:
        logCommunication(u"Websocket data is no JSON object"_s, LogLevel::warning);
        return;
    case Outcome::noUrl:
        logCommunication(u"Websocket data doesn't contain an url"_s, LogLevel::warning);
        return;
    case Outcome::notObserved:
        logCommunication(u"Websocket url contains an id for an object that is not observed"_s,
                         LogLevel::warning);
        return;
    case Outcome::observed: break;
    }
    // The cache is invalidated before the event is published, so a listener that reads the device
    // in response does not get the outdated answer.
    switch (decoded.stale) {
    case Stale::sensorMotionDetection:
        m_deviceApi->invalidateSensorMotionDetectionCache(decoded.id);
        break;
    case Stale::switchDetails: m_deviceApi->invalidateSwitchesCache(decoded.id); break;
    case Stale::nothing: break;
    }
    // An observed message without a usable value sets this to empty and publishes nothing.
    m_lastEvent = decoded.event;
    if (decoded.event) {
        m_events.add(decoded.event);
    }
}

void EventManager::socketEnded(quint64 generation)
{
    // Only the current socket's end is a drop; a replaced or deliberately
    // closed one ends without saying so.
    if (generation == m_generation && m_socket) {
        reportLost();
    }
}

void EventManager::reportLost()
{
    if (m_lossReported) {
        return;
    }
    m_lossReported = true;
    m_monitor->reportEventSocketLost();
}

} // namespace orbilume::infrastructure
