// The event socket against a peer holding the gateway's certificate that
// misbehaves: a flood of messages is decoded in bounded batches with the
// event loop turning between them, an endless handshake answer fails the
// connect attempt once its bound has arrived, a peer that never reads what
// the program answers gets dropped, and a gateway that stops answering pings
// is reported lost on the clock.

#include "event_fixture.h"
#include "hostile_event_peer.h"

#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace orbilume;
using namespace Qt::StringLiterals;
using infrastructure::EventManager;
using infrastructure::EventSocketError;
using test::EventPeerBehaviour;
using test::HostileEventPeer;

namespace {

/// The session's event manager with REST at the stand-in and the event
/// socket at the hostile peer, on the gateway's address and port.
struct PeerFixture : test::EventFixture
{
    explicit PeerFixture(EventPeerBehaviour behaviour)
    {
        standIn->stop();
        tools::GatewayStandInOptions options;
        options.address = QHostAddress(host);
        options.password = test::kStandInPassword;
        options.eventPort = 0;
        standIn = std::make_unique<tools::GatewayStandIn>(options);
        started = standIn->start();
        test::addInputs(*standIn);
        trustStore->trust(host, standIn->certificate().digest(QCryptographicHash::Sha256));
        peer = std::make_unique<HostileEventPeer>(QHostAddress(host), standIn->tlsConfiguration());
        peer->setBehaviour(behaviour);
        listening = peer->listen(EventManager::kEventSocketPort);
    }

    bool connected()
    {
        return waitFor([this] { return peer->upgradedConnections() == 1; });
    }

    /// Pongs the manager has read (each is followed by a click of 31).
    int pongsRead() const { return int(events().count(u"switch 31 clicked"_s)); }

    /// Lets virtual time pass in steps of 10 s, the ping interval. With an
    /// answering peer each step waits until its pong has been read.
    void pass(int steps, bool answered)
    {
        for (int i = 0; i < steps; ++i) {
            const int before = peer->pingsReceived();
            clock.advance(std::chrono::seconds(10));
            // One turn of the loop, in which the next check is armed.
            QCoreApplication::processEvents();
            if (answered) {
                waitFor([this, before] {
                    return peer->pingsReceived() > before && pongsRead() == peer->pingsReceived();
                });
            }
        }
    }

    std::unique_ptr<HostileEventPeer> peer;
    bool listening = false;
};

const QByteArray kPressed =
    R"({"url":"rest/devices/controls/switches/31","buttonState":"pressed"})";

} // namespace

class TstEventSocketBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void floodIsDecodedInBoundedBatches()
    {
        PeerFixture f(EventPeerBehaviour::answer);
        QVERIFY(f.started && f.listening);
        f.subscribe();
        QVERIFY(f.connected());
        constexpr int kFlood = 20000;

        // A timer on the event loop samples what has been published and
        // what waits between its turns.
        int ticks = 0;
        size_t lastCount = f.recorder->values().size();
        size_t largestStep = 0;
        int largestQueue = 0;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            ++ticks;
            const size_t count = f.recorder->values().size();
            largestStep = std::max(largestStep, count - lastCount);
            lastCount = count;
            largestQueue = std::max(largestQueue, f.manager->queuedMessages());
        });
        probe.start(0);
        f.peer->flood(kFlood, kPressed);
        const auto published = [&f] { return int(f.recorder->values().size()) - 1; };
        QVERIFY(f.waitFor([&] {
            return quint64(published()) + f.manager->droppedMessages() == quint64(kFlood)
                   && f.manager->queuedMessages() == 0;
        }));
        probe.stop();

        // Between two firings no more than a batch was published.
        QVERIFY2(largestStep <= size_t(EventManager::kMessagesPerTurn),
                 qPrintable(QString::number(largestStep)));
        QVERIFY(largestQueue <= EventManager::kMaxQueuedMessages);
        QVERIFY(ticks >= published() / EventManager::kMessagesPerTurn);
        QVERIFY(published() > 0);
        QCOMPARE(f.events().last(), u"switch 31 pressed"_s);

        // The socket stays, and later messages come through.
        QCOMPARE(f.losses(), 0);
        f.peer->flood(1, R"({"url":"rest/devices/controls/switches/31","buttonState":"released"})");
        QVERIFY(f.waitFor([&f] { return f.events().last() == u"switch 31 released"_s; }));
    }

    void oversizedHandshakeAnswerFails_data()
    {
        QTest::addColumn<EventPeerBehaviour>("behaviour");
        QTest::newRow("100000 header lines") << EventPeerBehaviour::headerFlood;
        QTest::newRow("a header line without end") << EventPeerBehaviour::endlessHeaderLine;
    }
    void oversizedHandshakeAnswerFails()
    {
        QFETCH(EventPeerBehaviour, behaviour);
        PeerFixture f(behaviour);
        QVERIFY(f.started && f.listening);
        infrastructure::QvWebSocket webSocket(
            std::make_shared<infrastructure::HttpClientProvider>(f.trustStore), f.clock);
        QUrl url;
        url.setScheme(u"wss"_s);
        url.setHost(f.host);
        url.setPort(EventManager::kEventSocketPort);
        // No virtual time passes: the attempt ends on what has arrived.
        QString failure;
        try {
            test::runTask(webSocket.connect(url, {}));
        } catch (const EventSocketError &error) {
            failure = QString::fromUtf8(error.what());
        }
        QCOMPARE(failure, u"handshake answer over 16384 bytes"_s);
        QVERIFY(f.waitFor([&f] { return f.peer->openConnections() == 0; }));

        // Through the manager it is one lost socket; REST goes on.
        f.subscribe();
        QCOMPARE(f.losses(), 1);
        QCOMPARE(f.requests(), QStringList{u"POST rest"_s});
    }

    void peerThatNeverReadsIsDropped()
    {
        PeerFixture f(EventPeerBehaviour::unreadPings);
        QVERIFY(f.started && f.listening);
        f.subscribe();
        QVERIFY(f.waitFor([&f] { return f.losses() == 1; }));
        // Dropped on the bound, long before the peer ran out of pings.
        QVERIFY(f.peer->pingsSent() < HostileEventPeer::kMaxUnreadPings);
        QVERIFY(f.waitFor([&f] { return f.peer->openConnections() == 0; }));
    }

    void silentGatewayIsReportedLost_data()
    {
        QTest::addColumn<EventPeerBehaviour>("behaviour");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("losses");
        // Steps of 10 s: the first pings; an answer keeps the socket.
        QTest::newRow("answering, 60 s") << EventPeerBehaviour::answer << 6 << 0;
        QTest::newRow("silent, 30 s after connect") << EventPeerBehaviour::silent << 3 << 0;
        // The unanswered ping went out at 10 s; at 40 s it is 30 s old.
        QTest::newRow("silent, 40 s after connect") << EventPeerBehaviour::silent << 4 << 1;
    }
    void silentGatewayIsReportedLost()
    {
        QFETCH(EventPeerBehaviour, behaviour);
        QFETCH(int, steps);
        QFETCH(int, losses);
        PeerFixture f(behaviour);
        QVERIFY(f.started && f.listening);
        f.subscribe();
        QVERIFY(f.connected());
        const bool answered = behaviour == EventPeerBehaviour::answer;
        f.pass(steps, answered);
        QVERIFY(f.waitFor([&f] { return f.peer->pingsReceived() >= 1; }));
        if (answered) {
            QCOMPARE(f.pongsRead(), steps);
        }
        if (losses > 0) {
            QVERIFY(f.waitFor([&f] { return f.peer->openConnections() == 0; }));
        }
        test::flushEvents();
        QCOMPARE(f.losses(), losses);
    }

    // One jump of virtual time far beyond the bound is one ping, not a
    // silence: the next check comes only after the event loop has turned.
    void clockJumpIsNoSilence()
    {
        PeerFixture f(EventPeerBehaviour::answer);
        QVERIFY(f.started && f.listening);
        f.subscribe();
        QVERIFY(f.connected());
        for (int round = 1; round <= 3; ++round) {
            f.clock.advance(std::chrono::minutes(5));
            QVERIFY(f.waitFor([&f, round] {
                return f.peer->pingsReceived() == round && f.pongsRead() == round;
            }));
        }
        test::flushEvents();
        QCOMPARE(f.losses(), 0);
    }
};

QTEST_GUILESS_MAIN(TstEventSocketBounds)
#include "tst_event_socket_bounds.moc"
