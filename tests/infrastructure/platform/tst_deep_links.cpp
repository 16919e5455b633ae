/*
 * Drives deep links from their source to the subscribers and checks who is called. The listener
 * tests push URLs into a broadcast channel, NativeDeepLinkListener reads its stream, and a
 * Receiver records what arrives. The hand-over tests give two AppLinksHelper objects in one
 * process the same server name, so that they play a running program and a second start. Delivery
 * is asynchronous: a test subscribes first, then sends the link, and flushes the events before it
 * looks at the result.
 */
#include "core/broadcast_channel.h"
#include "infrastructure/platform/app_links_helper.h"
#include "infrastructure/platform/native_deep_link_listener.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUuid>

#include <unistd.h>

using namespace orbilume;
using namespace orbilume::infrastructure;
using application::DeepLinkSubscriber;

namespace {

const QUrl authorized(QStringLiteral("orbilume://app/authorized"));

/// A receiver that records the links it is called with.
struct Receiver
{
    QList<QUrl> links;
    // The receiver's address goes into the subscriber next to the URI, so two calls on one
    // Receiver with the same URI give subscribers that count as equal. The callback captures
    // `this`, so the Receiver must neither move nor end while it can still be called.
    DeepLinkSubscriber subscriber(const QUrl &uri = authorized)
    {
        return {uri, this, [this](QUrl link) -> QCoro::Task<> {
                    links.append(link);
                    co_return;
                }};
    }
};

// The random part keeps test runs from meeting on one name. Without braces the name is also a
// plain file name, which linkSocketIsPrivateToTheUser() needs to find the socket.
QString uniqueServerName()
{
    return QStringLiteral("orbilume-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

class TestDeepLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesHostAndPathInAnyCase_data()
    {
        QTest::addColumn<QUrl>("subscribed");
        QTest::addColumn<QUrl>("link");
        QTest::addColumn<bool>("handled");
        QTest::newRow("same link with query")
            << authorized << QUrl(QStringLiteral("orbilume://app/authorized?code=abc")) << true;
        // QUrl itself lower-cases a host while parsing but keeps the case of a path, so it is
        // "Authorized" that tests the listener's own comparison.
        QTest::newRow("other letter case")
            << authorized << QUrl(QStringLiteral("orbilume://APP/Authorized?code=abc")) << true;
        // Host and path decide alone: a link of a foreign scheme is handled too if both are equal.
        QTest::newRow("other scheme is not compared")
            << authorized << QUrl(QStringLiteral("other://app/authorized")) << true;
        QTest::newRow("other path")
            << authorized << QUrl(QStringLiteral("orbilume://app/logout")) << false;
        QTest::newRow("other host")
            << authorized << QUrl(QStringLiteral("orbilume://web/authorized")) << false;
        // Lower-casing keeps the final sigma; case folding would make it a sigma.
        QTest::newRow("compared lower-cased, not case-folded")
            << QUrl(QStringLiteral("orbilume://app/%CF%83"))
            << QUrl(QStringLiteral("orbilume://app/%CF%82")) << false;
        // %CE%A3 is the capital sigma; its lower case is %CF%83, the subscribed path. The final
        // sigma %CF%82 of the row before is lower case already and so stays different.
        QTest::newRow("capital sigma lower-cases to sigma")
            << QUrl(QStringLiteral("orbilume://app/%CF%83"))
            << QUrl(QStringLiteral("orbilume://app/%CE%A3")) << true;
    }

    void matchesHostAndPathInAnyCase()
    {
        QFETCH(QUrl, subscribed);
        QFETCH(QUrl, link);
        QFETCH(bool, handled);
        core::BroadcastChannel<QUrl> links;
        NativeDeepLinkListener listener(links.stream());
        Receiver receiver;
        auto subscription = listener.subscribe(receiver.subscriber(subscribed));

        links.add(link);
        test::flushEvents();
        // The callback gets the link as it was sent, with its query and letter case, not the URI
        // that was subscribed.
        QCOMPARE(receiver.links, handled ? QList<QUrl>{link} : QList<QUrl>{});
    }

    void equalSubscribersAreCalledOnceUntilTheLastHandleEnds()
    {
        core::BroadcastChannel<QUrl> links;
        NativeDeepLinkListener listener(links.stream());
        Receiver receiver;
        auto first = listener.subscribe(receiver.subscriber());
        // The usual pattern of an owner that subscribes again: the new handle
        // replaces the old one, and the subscriber stays.
        first = listener.subscribe(receiver.subscriber());
        auto second = listener.subscribe(receiver.subscriber());

        links.add(authorized);
        test::flushEvents();
        // Two handles are alive, but they stand for one equal subscriber: one link, one call.
        QCOMPARE(receiver.links.size(), 1);

        // One of two handles ends and the subscriber stays, so the count goes from 1 to 2. Only
        // the end of the last handle, below, stops the calls and leaves it at 2.
        second.cancel();
        links.add(authorized);
        test::flushEvents();
        QCOMPARE(receiver.links.size(), 2);

        first.cancel();
        links.add(authorized);
        test::flushEvents();
        QCOMPARE(receiver.links.size(), 2);
    }

    void subscriberThatEndedDuringTheWalkIsNotCalled()
    {
        core::BroadcastChannel<QUrl> links;
        NativeDeepLinkListener listener(links.stream());
        // On the heap, so that the first callback can destroy it in the middle of the walk.
        auto receiver = std::make_unique<Receiver>();
        // Declared before the first subscription because that callback refers to it, and filled
        // afterwards. The test relies on subscribers being called in the order they subscribed:
        // the first has to run before the second's turn comes.
        core::Subscription laterOne;
        Receiver first;
        auto firstSubscription =
            listener.subscribe({authorized, &first, [&laterOne, &receiver](QUrl) -> QCoro::Task<> {
                                    // The first callback closes the page that owns the second
                                    // subscriber.
                                    laterOne.cancel();
                                    receiver.reset();
                                    co_return;
                                }});
        laterOne = listener.subscribe(receiver->subscriber());

        links.add(authorized);
        test::flushEvents(); // ASan reports a call through the destroyed receiver
        QVERIFY(!receiver);
    }

    void failingSubscriberEndsTheWalk()
    {
        core::BroadcastChannel<QUrl> links;
        NativeDeepLinkListener listener(links.stream());
        Receiver failing;
        Receiver later;
        auto a = listener.subscribe({authorized, &failing, [](QUrl) -> QCoro::Task<> {
                                         throw std::runtime_error("broken");
                                         // Never reached, but it makes the lambda a coroutine. The
                                         // exception then ends up in the returned task instead of
                                         // leaving the call itself.
                                         co_return;
                                     }});
        auto b = listener.subscribe(later.subscriber());
        links.add(authorized);
        test::flushEvents();
        // The exception ends the walk for this link, so subscribers behind the failing one are not
        // called. It does not escape through flushEvents() either, or the test would end there.
        QVERIFY(later.links.isEmpty());
    }

    void secondInstanceHandsItsLinkToTheRunningOne()
    {
        test::FakeClock clock;
        const QString name = uniqueServerName();
        AppLinksHelper running(clock, name);
        // The first start, without a link, becomes the receiver.
        QVERIFY(test::runTask(running.takeOverLinks({QStringLiteral("orbilume-app")})));
        // Subscribed before the second start, so that the link finds its receiver when it arrives.
        NativeDeepLinkListener listener(running.uriLinkStream());
        Receiver receiver;
        auto subscription = listener.subscribe(receiver.subscriber());

        // A second start finds the name taken and hands its link over: it ends.
        AppLinksHelper second(clock, name);
        QVERIFY(!test::runTask(second.listen()));
        const QUrl link(QStringLiteral("orbilume://app/authorized?code=4711&state=xyz"));
        // False tells the caller that the link went to the running instance and that this one
        // should end. True, as for `running` above, means that it is the receiver.
        QVERIFY(!test::runTask(
            second.takeOverLinks({QStringLiteral("orbilume-app"), link.toString()})));

        // The link travels through a real local socket, which the fake clock does not drive, so
        // the event loop has to turn. Each of the 100 rounds processes events for about 10 ms at
        // most, and the loop stops at the first link; without one the comparison below fails.
        for (int i = 0; i < 100 && receiver.links.isEmpty(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            test::flushEvents();
        }
        QCOMPARE(receiver.links, QList<QUrl>{link});
    }

    // The hand-over socket used to be a fixed name in the shared temporary
    // folder, where another user could listen first and receive the links
    // with their sign-in codes.
    void linkSocketIsPrivateToTheUser()
    {
        // The permission bits of group and others. A folder with mode 0700 leaves 0 under this
        // mask, while 0750 leaves ReadGroup and ExeGroup and fails.
        constexpr auto othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                      | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                      | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileInfo socket(AppLinksHelper::defaultServerName());
        // A name without a path ends up in the temporary folder, as the lookup in the second half
        // shows, so the default must be an absolute path.
        QVERIFY2(socket.isAbsolute(), qPrintable(socket.filePath()));
        const QFileInfo folder(socket.absolutePath());
        QVERIFY(folder.isDir());
        QCOMPARE(folder.ownerId(), uint(::getuid()));
        QVERIFY(folder.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
        QCOMPARE(int(folder.permissions() & othersAccess), 0);

        // The listening socket itself admits its user only.
        test::FakeClock clock;
        const QString name = uniqueServerName();
        AppLinksHelper running(clock, name);
        QVERIFY(test::runTask(running.listen()));
        const QFileInfo listening(QDir::temp().filePath(name));
        QVERIFY(listening.exists());
        QCOMPARE(int(listening.permissions() & othersAccess), 0);
    }

    void handOverWithoutRunningInstanceFails()
    {
        test::FakeClock clock;
        const QString name = uniqueServerName();
        // Nobody listens under this name yet, so handing over reports false instead of waiting for
        // a receiver.
        QVERIFY(!test::runTask(AppLinksHelper::handOver(clock, name, authorized)));
        // Started with a link nobody takes: this instance goes on and receives.
        AppLinksHelper alone(clock, name);
        QVERIFY(test::runTask(
            alone.takeOverLinks({QStringLiteral("orbilume-app"), authorized.toString()})));
        // The same call as at the start now succeeds, which proves that `alone` really listens and
        // did not merely return true.
        QVERIFY(test::runTask(AppLinksHelper::handOver(clock, name, authorized)));
    }

    void linkFromArguments()
    {
        // The program name and options are passed over, and the link is found behind them. An
        // argument that is a URL of another kind, as in the second case, gives no link at all.
        QCOMPARE(AppLinksHelper::linkFromArguments(
                     {QStringLiteral("orbilume-app"), QStringLiteral("--verbose"),
                      QStringLiteral("orbilume://app/authorized?code=1")}),
                 std::optional<QUrl>(QUrl(QStringLiteral("orbilume://app/authorized?code=1"))));
        QCOMPARE(AppLinksHelper::linkFromArguments(
                     {QStringLiteral("orbilume-app"), QStringLiteral("https://x.test/")}),
                 std::optional<QUrl>());
    }
};

QTEST_GUILESS_MAIN(TestDeepLinks)
#include "tst_deep_links.moc"
