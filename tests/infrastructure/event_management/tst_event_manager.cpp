// The session's event manager against the stand-in gateway: subscriptions
// through REST with the socket registered under the manager's id, pushed
// messages as domain events, refused frames, a dropped socket reported once
// with the next subscription connecting again, the unsubscribe, the end of
// the session, and releases in the middle of its work.

#include "event_fixture.h"

#include "infrastructure/rest_api/dto/switch_dto.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using test::describe;
using test::EventFixture;
using test::inputs;

class TstEventManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subscribesAndPublishesPushedEvents()
    {
        EventFixture f;
        f.subscribe();
        QVERIFY(f.registered());

        // One batch of subscriptions, under the id the socket registered.
        QCOMPARE(f.requests(), QStringList{u"POST rest"_s});
        QStringList subscriptions;
        for (const auto &subscription : f.standIn->eventSubscriptions()) {
            QCOMPARE(subscription.clientId, f.manager->id());
            subscriptions.append(subscription.path.section(u'/', -2) + u' '
                                 + subscription.properties.join(u','));
        }
        QCOMPARE(subscriptions,
                 (QStringList{u"sensors/21 motionDetected"_s, u"sensors/22 measureValue"_s,
                              u"switches/31 buttonState,broadcastConnectionEnabled"_s}));

        QCOMPARE(f.standIn->reportMotion(u"21"_s, true), 1);
        QCOMPARE(f.standIn->reportMeasure(u"22"_s, 480), 1);
        QCOMPARE(f.standIn->pressPushbutton(u"31"_s, u"LONGPRESSED"_s), 1);
        // A REST write that changes a followed value is pushed too.
        infrastructure::RequestOptions write;
        write.body = uR"({"buttonState":"released"})"_s;
        f.run(f.caller->request(infrastructure::RequestType::put,
                                u"rest/devices/controls/switches/31"_s, write));
        QVERIFY(f.waitFor([&f] { return f.events().size() == 5; }));
        QCOMPARE(f.events(), (QStringList{u"none"_s, u"motion 21 on"_s, u"measure 22 480"_s,
                                          u"switch 31 longPressed"_s, u"switch 31 released"_s}));
        QCOMPARE(f.losses(), 0);
    }

    // A press is stored and pushed in the gateway's spelling, whatever case
    // it was asked in, so the switch still reads as a data object after it.
    // A lower-case state made every later read of the switches fail.
    void pressesKeepTheGatewaysSpelling_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("spelled");
        QTest::newRow("lower case") << u"pressed"_s << u"Pressed"_s;
        QTest::newRow("upper case") << u"LONGPRESSED"_s << u"LongPressed"_s;
        QTest::newRow("gateway spelling") << u"Released"_s << u"Released"_s;
    }
    void pressesKeepTheGatewaysSpelling()
    {
        QFETCH(QString, asked);
        QFETCH(QString, spelled);
        EventFixture f;
        f.subscribe();
        QVERIFY(f.registered());
        QCOMPARE(f.standIn->pressPushbutton(u"31"_s, asked), 1);
        const auto document = f.standIn->resource(u"rest/devices/controls/switches/31"_s);
        QVERIFY(document.has_value());
        QCOMPARE(QString::fromStdString(document->value("buttonState", std::string())), spelled);
        const auto decoded = infrastructure::dto::Switch::fromJson(*document);
        QCOMPARE(decoded.buttonState(), infrastructure::dto::buttonStateFromString(spelled));
        QVERIFY(f.waitFor([&f] { return f.events().size() == 2; }));
        QCOMPARE(f.events().back(), u"switch 31 "_s + spelled.at(0).toLower() + spelled.mid(1));
    }

    void newListenerGetsTheLastEventFirst()
    {
        EventFixture f;
        f.subscribe();
        QVERIFY(f.registered());
        f.standIn->pressPushbutton(u"31"_s);
        QVERIFY(f.waitFor([&f] { return f.events().size() == 2; }));
        test::StreamRecorder<std::optional<domain::AnyDomainEvent>> late(f.manager->lastEvent());
        test::flushEvents();
        QCOMPARE(describe(late.values().at(0)), u"switch 31 pressed"_s);

        // A sensor message without values leaves no last event.
        f.standIn->pushRawEventText(uR"({"url":"rest/devices/controls/sensors/21"})"_s);
        f.standIn->pressPushbutton(u"31"_s, u"released"_s);
        QVERIFY(f.waitFor([&f] { return f.events().size() == 3; }));
        f.standIn->pushRawEventText(uR"({"url":"rest/devices/controls/sensors/21"})"_s);
        QVERIFY(f.waitFor([&f] {
            test::StreamRecorder<std::optional<domain::AnyDomainEvent>> probe(
                f.manager->lastEvent());
            test::flushEvents();
            return !probe.values().empty() && !probe.values().front();
        }));
    }

    // Frames that make no event are dropped and the socket stays; a frame
    // above the size bound ends the connection (reported once) before it is
    // read, and the next subscription connects again.
    void refusesBadFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<bool>("dropsSocket");
        QTest::newRow("garbage text") << QByteArray("\x01{garbage") << false << false;
        QTest::newRow("no url") << QByteArray(R"({"buttonState":"pressed"})") << false << false;
        QTest::newRow("unobserved id")
            << QByteArray(R"({"url":"rest/devices/controls/switches/3","buttonState":"pressed"})")
            << false << false;
        QTest::newRow("binary frame") << QByteArray("\x00\x01\x02", 3) << true << false;
        QTest::newRow("64 MiB text frame") << QByteArray(64 * 1024 * 1024, 'a') << false << true;
    }
    void refusesBadFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, binary);
        QFETCH(bool, dropsSocket);
        EventFixture f;
        f.subscribe();
        QVERIFY(f.registered());
        if (binary) {
            f.standIn->pushRawEventBinary(frame);
        } else {
            f.standIn->pushRawEventText(QString::fromLatin1(frame));
        }
        frame.clear();
        if (dropsSocket) {
            QVERIFY(f.waitFor([&f] { return f.losses() == 1; }));
            QVERIFY(f.waitFor([&f] { return f.standIn->openEventSockets() == 0; }));
            f.subscribe();
            QVERIFY(f.registered());
        }
        f.standIn->pressPushbutton(u"31"_s);
        QVERIFY(f.waitFor([&f] { return f.events().size() == 2; }));
        QCOMPARE(f.events().last(), u"switch 31 pressed"_s);
        test::flushEvents();
        QCOMPARE(f.losses(), dropsSocket ? 1 : 0);
    }

    void droppedSocketIsReportedOnceAndTheNextSubscriptionConnects()
    {
        EventFixture f;
        f.subscribe();
        QVERIFY(f.registered());
        f.standIn->dropEventSockets();
        QVERIFY(f.waitFor([&f] { return f.losses() == 1; }));

        // REST work goes on; the next subscription connects again under the
        // same id.
        f.subscribe();
        QVERIFY(f.registered());
        QCOMPARE(f.requests(), (QStringList{u"POST rest"_s, u"POST rest"_s}));
        QCOMPARE(f.standIn->eventSubscriptions().front().clientId, f.manager->id());
        f.standIn->reportMotion(u"21"_s, true);
        QVERIFY(f.waitFor([&f] { return f.events().size() == 2; }));
        test::flushEvents();
        QCOMPARE(f.losses(), 1);

        // After a connection that worked, a new drop is reported again.
        f.standIn->dropEventSockets();
        QVERIFY(f.waitFor([&f] { return f.losses() == 2; }));
    }

    void failedConnectIsReportedOnce()
    {
        EventFixture f;
        f.standIn->stop();
        tools::GatewayStandInOptions options;
        options.address = QHostAddress(f.host);
        options.password = test::kStandInPassword;
        options.eventPort = 0; // the REST port alone at the gateway's address
        f.standIn = std::make_unique<tools::GatewayStandIn>(options);
        QVERIFY(f.standIn->start());
        test::addInputs(*f.standIn);
        f.trustStore->trust(f.host, f.standIn->certificate().digest(QCryptographicHash::Sha256));
        f.subscribe();
        f.subscribe();
        test::flushEvents();
        // Both subscriptions reached the gateway; the socket failure is one hint.
        QCOMPARE(f.requests(), (QStringList{u"POST rest"_s, u"POST rest"_s}));
        QCOMPARE(f.losses(), 1);
    }

    void unsubscribesAll()
    {
        EventFixture f;
        f.subscribe();
        QVERIFY(f.registered());
        f.run(f.manager->unsubscribeAll());
        QVERIFY(f.waitFor([&f] { return f.standIn->openEventSockets() == 0; }));
        QVERIFY(f.standIn->eventSubscriptions().empty());
        QVERIFY(f.manager->subscribedIds().isEmpty());
        // Without a socket the gateway is still asked.
        f.run(f.manager->unsubscribeAll());
        QCOMPARE(f.requests(),
                 (QStringList{u"POST rest"_s, u"POST rest/system/subscriptions?unsubscribe"_s,
                              u"POST rest/system/subscriptions?unsubscribe"_s}));
        test::flushEvents();
        QCOMPARE(f.losses(), 0);
    }

    void endOfSessionUnsubscribes_data()
    {
        QTest::addColumn<bool>("subscribed");
        QTest::newRow("with subscriptions") << true;
        QTest::newRow("without: nothing sent") << false;
    }
    void endOfSessionUnsubscribes()
    {
        QFETCH(bool, subscribed);
        EventFixture f;
        if (subscribed) {
            f.subscribe();
            QVERIFY(f.registered());
        }
        f.run(f.manager->onDispose());
        QCOMPARE(f.requests().contains(u"POST rest/system/subscriptions?unsubscribe"_s),
                 subscribed);
    }

    void releasedMidOperation_data()
    {
        QTest::addColumn<bool>("afterConnect");
        QTest::newRow("while connecting") << false;
        QTest::newRow("while the subscription request is out") << true;
    }
    void releasedMidOperation()
    {
        QFETCH(bool, afterConnect);
        EventFixture f;
        if (afterConnect) {
            f.standIn->setSilent(true);
        }
        auto subscribing = f.manager->subscribeAll(inputs());
        if (afterConnect) {
            QVERIFY(f.registered());
            QVERIFY(f.waitFor([&f] { return !f.standIn->requestLog().empty(); }));
        }
        f.recorder.reset();
        f.manager.reset();
        f.standIn->setSilent(false);
        f.standIn->restart();
        const QString outcome = test::finish(std::move(subscribing), f.clock);
        // The caller learns that the manager is gone, or that the request
        // failed; nothing of the manager is touched.
        QVERIFY2(outcome != u"completed"_s && outcome != u"unfinished"_s, qPrintable(outcome));
    }
};

QTEST_GUILESS_MAIN(TstEventManager)
#include "tst_event_manager.moc"
