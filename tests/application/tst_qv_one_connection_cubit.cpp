// The portal sign-in states the connection page's menu shows, for each
// answer of the sign-in life cycle, and the redirect link handed in as the
// operating system delivers it.

#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "support/domain/fake_qv_one_connection_adapter.h"
#include "support/fake_clock.h"
#include "support/platform/fake_deep_link_listener.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace orbilume;
using application::QvOneConnectionCubit;
using application::QvOneConnectionState;
using Kind = QvOneConnectionState::Kind;
using States = std::vector<QvOneConnectionState>;

Q_DECLARE_METATYPE(States)

namespace {

const QString kRedirect = u"orbilume://app/authorized"_s;

// Builds the cubit on fakes and records its stream. The member order matters: the cubit is
// constructed from the clock, adapter and links declared above it, and the recorder from the
// cubit's stream. Destruction runs the other way round, so the recorder goes before the cubit and
// the cubit before the clock it was given.
struct Fixture
{
    Fixture()
        : adapter(std::make_shared<test::FakeQvOneConnectionAdapter>())
        , links(std::make_shared<test::FakeDeepLinkListener>())
        , cubit(std::make_unique<QvOneConnectionCubit>(adapter, links, kRedirect, clock))
        , recorder(cubit->stream())
    {}

    /// Runs `task`, advancing the clock through the pauses, and answers the
    /// states published meanwhile.
    States run(QCoro::Task<> task)
    {
        // Drops states left from earlier steps, so that a second run in the same test answers with
        // its own states alone.
        recorder.clear();
        test::runTask(std::move(task), &clock);
        test::flushEvents();
        return recorder.values();
    }

    test::FakeClock clock;
    std::shared_ptr<test::FakeQvOneConnectionAdapter> adapter;
    std::shared_ptr<test::FakeDeepLinkListener> links;
    std::unique_ptr<QvOneConnectionCubit> cubit;
    test::StreamRecorder<QvOneConnectionState> recorder;
};

QvOneConnectionState of(Kind kind)
{
    return QvOneConnectionState::of(kind);
}

// Builds the expected signed-in state. The details come from a freshly made fake adapter, so they
// match what the fixture's adapter reports as long as a test leaves that adapter's details
// unchanged.
QvOneConnectionState in(bool online, bool withDetails)
{
    return QvOneConnectionState::loggedIn(
        online, withDetails ? test::FakeQvOneConnectionAdapter().details : std::nullopt);
}

} // namespace

class TestQvOneConnectionCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void automaticSignIn_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("autoLogin");
        QTest::addColumn<bool>("online");
        // Holds a QvOneError as a number, with -1 for a portal check that does not fail. The test
        // casts values from 0 upwards back to the enum.
        QTest::addColumn<int>("pingFails");
        QTest::addColumn<States>("states");
        QTest::newRow("nothing stored")
            << false << false << true << -1 << States{of(Kind::loggingIn), of(Kind::loggedOut)};
        QTest::newRow("200: signed in")
            << true << true << true << -1 << States{of(Kind::loggingIn), in(true, true)};
        // The automatic sign-in fails but the portal check raises no error, so the user counts as
        // signed in offline. That state is published first without details and again with them
        // once the fake clock has passed the pause.
        QTest::newRow("401: signed in offline, details after the pause")
            << true << false << false << -1
            << States{of(Kind::loggingIn), in(false, false), in(false, true)};
        // This row and the next differ in nothing but the error of the portal check:
        // reLoginNecessary has a state of its own, while communication ends in the general error
        // state.
        QTest::newRow("403: sign in again")
            << true << false << false << int(domain::QvOneError::reLoginNecessary)
            << States{of(Kind::loggingIn), of(Kind::reLoginNecessary)};
        QTest::newRow("portal check fails")
            << true << false << false << int(domain::QvOneError::communication)
            << States{of(Kind::loggingIn), of(Kind::error)};
    }
    void automaticSignIn()
    {
        QFETCH(bool, stored);
        QFETCH(bool, autoLogin);
        QFETCH(bool, online);
        QFETCH(int, pingFails);
        QFETCH(States, states);
        Fixture fixture;
        QCOMPARE(fixture.cubit->state(), of(Kind::loggedOut));
        fixture.adapter->loginStored = stored;
        fixture.adapter->autoLoginSucceeds = autoLogin;
        fixture.adapter->online = online;
        if (pingFails >= 0) {
            fixture.adapter->pingFails = domain::QvOneError(pingFails);
        }
        QCOMPARE(fixture.run(fixture.cubit->performAutoLogin()), states);
    }

    // The first run signs in online and loads the details. After the connection is lost, the check
    // must go straight to the offline state with the details still in it: one state, with neither
    // loggingIn nor an offline state without details before it.
    void checkWhileSignedInShowsNoStateWithoutDetails()
    {
        Fixture fixture;
        fixture.adapter->loginStored = true;
        fixture.adapter->autoLoginSucceeds = true;
        fixture.run(fixture.cubit->performAutoLogin());
        fixture.adapter->online = false;
        QCOMPARE(fixture.run(fixture.cubit->checkLoginStatus()), States{in(false, true)});
    }

    void redirectLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("signInFails");
        QTest::addColumn<States>("states");
        QTest::newRow("code") << kRedirect + u"?code=abc&state=s1"_s << false
                              << States{of(Kind::loggingIn), in(true, false), in(true, true)};
        QTest::newRow("state first")
            << kRedirect + u"?state=s1&code=abc"_s << false
            << States{of(Kind::loggingIn), in(true, false), in(true, true)};
        QTest::newRow("refused code") << kRedirect + u"?code=abc&state=s1"_s << true
                                      << States{of(Kind::loggingIn), of(Kind::error)};
        // A link without a code publishes nothing, not even an error, so the expected list is
        // empty.
        QTest::newRow("no code") << kRedirect + u"?error=access_denied"_s << false << States{};
        // Taking it would use up the pending sign-in.
        QTest::newRow("another sign-in's link")
            << kRedirect + u"?code=abc&state=s0"_s << false << States{};
    }
    void redirectLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, signInFails);
        QFETCH(States, states);
        Fixture fixture;
        // The links the fake adapter accepts as belonging to the pending sign-in. Both parameter
        // orders are listed because the rows deliver either one; the link with state s0 is not
        // among them.
        fixture.adapter->pendingLinks = {kRedirect + u"?code=abc&state=s1"_s,
                                         kRedirect + u"?state=s1&code=abc"_s};
        if (signInFails) {
            fixture.adapter->signInFails = domain::QvOneError::communication;
        }
        fixture.cubit->subscribe();
        // Subscribing again must not add a second subscriber, or one delivered link would be
        // handled twice.
        fixture.cubit->subscribe();
        QCOMPARE(fixture.links->subscriberCount(), 1);
        QCOMPARE(fixture.run(fixture.links->deliver(QUrl(link))), states);
    }

    void logout_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<States>("states");
        QTest::newRow("online") << true << false
                                << States{of(Kind::loggingOut), of(Kind::loggedOut)};
        // Signing out offline goes through the same states as online. The difference is the flag
        // handed to the adapter.
        QTest::newRow("offline") << false << false
                                 << States{of(Kind::loggingOut), of(Kind::loggedOut)};
        QTest::newRow("account service fails")
            << true << true << States{of(Kind::loggingOut), of(Kind::error)};
    }
    void logout()
    {
        QFETCH(bool, online);
        QFETCH(bool, fails);
        QFETCH(States, states);
        Fixture fixture;
        if (fails) {
            fixture.adapter->logoutFails = domain::QvOneError::communication;
        }
        QCOMPARE(fixture.run(fixture.cubit->logout(online)), states);
        // Exactly one sign-out must reach the adapter, carrying the online flag unchanged. This
        // holds for the failing row too, so the adapter has to record the call even when it then
        // fails.
        QCOMPARE(fixture.adapter->logouts, QList<bool>{online});
    }

    void releasedDuringThePauseFailsClearly()
    {
        Fixture fixture;
        fixture.adapter->loginStored = true;
        // Nothing advances the fake clock yet, so the check stays unfinished in its pause while
        // the cubit is destroyed.
        auto checking = fixture.cubit->checkLoginStatus();
        fixture.cubit.reset();
        // Passing the clock lets the pause end. The resumed check must then notice that its cubit
        // is gone and throw, instead of touching the released object.
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError,
                                 test::runTask(std::move(checking), &fixture.clock));
    }
};

QTEST_GUILESS_MAIN(TestQvOneConnectionCubit)
#include "tst_qv_one_connection_cubit.moc"
