/*
 * Checks the AvahiPoll function table that lets Avahi's watches and timeouts run on the Qt event
 * loop. The tests call the table's functions as Avahi does, pass a log structure as user data, and
 * turn the event loop by hand until the expected callback has come. Callbacks may also update or
 * free the very watch or timeout they were called for, and several tests depend on nothing firing
 * afterwards.
 */
#include "infrastructure/orbilume_connection/qt_avahi_poll.h"
#include "support/fake_clock.h"

#include <QCoreApplication>
#include <QTest>

#include <avahi-common/watch.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <functional>

using namespace orbilume;

namespace {

/// Lets the event loop handle what is ready now (readable sockets, due
/// timers) until `done` holds; never waits for time to pass.
bool pumpUntil(const std::function<bool()> &done)
{
    // The limit of 50 rounds keeps a callback that never comes from hanging the test; the caller
    // then gets false.
    for (int round = 0; round < 50 && !done(); ++round) {
        QCoreApplication::processEvents();
    }
    return done();
}

void pump()
{
    // The condition never holds, so the full 50 rounds run. That gives an unwanted callback the
    // chance to show up before a test checks that none came.
    pumpUntil([] { return false; });
    test::flushEvents();
}

struct WatchLog
{
    const AvahiPoll *api = nullptr;
    int calls = 0;
    AvahiWatchEvent event = AvahiWatchEvent(0);
    AvahiWatchEvent eventsDuringCall = AvahiWatchEvent(0);
    bool freeInCallback = false;
    bool readInCallback = true;
};

void onWatch(AvahiWatch *watch, int fd, AvahiWatchEvent event, void *userdata)
{
    auto *log = static_cast<WatchLog *>(userdata);
    ++log->calls;
    log->event = event;
    // The pending events can be queried just while the callback runs, so they are noted here for
    // the test to compare later.
    log->eventsDuringCall = log->api->watch_get_events(watch);
    // Taking the byte makes the socket unreadable again; left there, it would trigger the watch on
    // further rounds.
    if (log->readInCallback) {
        char byte = 0;
        QCOMPARE(::read(fd, &byte, 1), ssize_t(1));
    }
    // Comes last because the watch may not be used once it is freed.
    if (log->freeInCallback) {
        log->api->watch_free(watch);
    }
}

// rearmTimes counts down with each re-arming. freeOnCall is the number of the call that frees the
// timeout; 0 means none, as the first call is already number 1.
struct TimeoutLog
{
    const AvahiPoll *api = nullptr;
    int calls = 0;
    int rearmTimes = 0;
    int freeOnCall = 0;
};

// Avahi timeouts take an absolute wall-clock time, so the current time means due at once.
timeval now()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return tv;
}

void onTimeout(AvahiTimeout *timeout, void *userdata)
{
    auto *log = static_cast<TimeoutLog *>(userdata);
    ++log->calls;
    // Re-arming comes before freeing so that one call can do both, which is the hardest case for
    // the implementation.
    if (log->rearmTimes > 0) {
        --log->rearmTimes;
        const timeval due = now();
        log->api->timeout_update(timeout, &due);
    }
    if (log->calls == log->freeOnCall) {
        log->api->timeout_free(timeout);
    }
}

class SocketPair
{
public:
    SocketPair() { QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0); }
    ~SocketPair()
    {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    int watched() const { return m_fds[0]; }
    void send() { QCOMPARE(::write(m_fds[1], "x", 1), ssize_t(1)); }

private:
    // With -1 as default, the closes in the destructor hit no real descriptor if socketpair
    // failed.
    int m_fds[2] = {-1, -1};
};

} // namespace

class TestQtAvahiPoll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readableSocketCallsWatch()
    {
        const AvahiPoll *api = infrastructure::qtAvahiPoll();
        SocketPair sockets;
        WatchLog log{api};
        AvahiWatch *watch = api->watch_new(api, sockets.watched(), AVAHI_WATCH_IN, onWatch, &log);

        pump();
        QCOMPARE(log.calls, 0);

        sockets.send();
        QVERIFY(pumpUntil([&] { return log.calls > 0; }));
        QCOMPARE(log.event, AVAHI_WATCH_IN);
        QCOMPARE(log.eventsDuringCall, AVAHI_WATCH_IN);
        // Outside a callback no event is pending.
        QCOMPARE(api->watch_get_events(watch), AvahiWatchEvent(0));
        api->watch_free(watch);
    }

    void watchFollowsUpdatesAndMayFreeItselfInCallback()
    {
        const AvahiPoll *api = infrastructure::qtAvahiPoll();
        SocketPair sockets;
        WatchLog log{api};
        log.readInCallback = false;
        log.freeInCallback = true;
        // An empty event mask registers the watch without listening, so the byte sent below must
        // not trigger it until the update.
        AvahiWatch *watch =
            api->watch_new(api, sockets.watched(), AvahiWatchEvent(0), onWatch, &log);

        sockets.send();
        pump();
        QCOMPARE(log.calls, 0);

        api->watch_update(watch, AVAHI_WATCH_IN);
        QVERIFY(pumpUntil([&] { return log.calls > 0; }));
        // The byte is still unread: a live watch would be called again.
        pump();
        QCOMPARE(log.calls, 1);
    }

    void timeoutFiresOnceAtItsTime()
    {
        const AvahiPoll *api = infrastructure::qtAvahiPoll();
        TimeoutLog log{api};
        const timeval due = now();
        AvahiTimeout *timeout = api->timeout_new(api, &due, onTimeout, &log);

        QVERIFY(pumpUntil([&] { return log.calls > 0; }));
        pump();
        QCOMPARE(log.calls, 1);
        api->timeout_free(timeout);
    }

    void timeoutDisabledUntilUpdated()
    {
        const AvahiPoll *api = infrastructure::qtAvahiPoll();
        TimeoutLog log{api};
        AvahiTimeout *timeout = api->timeout_new(api, nullptr, onTimeout, &log);
        // An hour ahead and sharing the same log, so a timeout that ignored its due time would be
        // counted.
        timeval later = now();
        later.tv_sec += 3600;
        AvahiTimeout *distant = api->timeout_new(api, &later, onTimeout, &log);

        pump();
        QCOMPARE(log.calls, 0);

        const timeval due = now();
        api->timeout_update(timeout, &due);
        QVERIFY(pumpUntil([&] { return log.calls > 0; }));

        api->timeout_update(timeout, nullptr);
        api->timeout_free(timeout);
        api->timeout_free(distant);
    }

    void timeoutRearmedAndFreedInCallback()
    {
        const AvahiPoll *api = infrastructure::qtAvahiPoll();
        TimeoutLog log{api};
        // Call 1 re-arms and lowers rearmTimes to 1. Call 2 re-arms again, lowers it to 0, and
        // then frees the timeout because it is call number 2.
        log.rearmTimes = 2;
        log.freeOnCall = 2;
        const timeval due = now();
        // The returned pointer is dropped because the callback frees the timeout.
        api->timeout_new(api, &due, onTimeout, &log);

        // The second call re-arms and then frees: nothing may fire afterwards.
        QVERIFY(pumpUntil([&] { return log.calls >= 2; }));
        pump();
        QCOMPARE(log.calls, 2);
    }
};

QTEST_GUILESS_MAIN(TestQtAvahiPoll)
#include "tst_qt_avahi_poll.moc"
