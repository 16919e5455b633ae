/*
 * Lets Avahi drive its sockets and timers from Qt signals. Avahi calls the functions in the table
 * that qtAvahiPoll() returns; they create watches and timeouts, whose notifiers and timers later
 * call back into Avahi. Both kinds of object are owned by raw pointer from their creation until
 * Avahi frees them. A free from inside the object's own callback only marks it, and deletion
 * follows from the event loop.
 */
#include "qt_avahi_poll.h"

#include "core/event_loop.h"

#include <QSocketNotifier>
#include <QTimer>

#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

#include <algorithm>
#include <limits>
#include <memory>

// Avahi declares these two types opaque; the poll implementation defines them.
struct AvahiWatch
{
    int fd = -1;
    AvahiWatchEvent lastEvent = AvahiWatchEvent(0);
    AvahiWatchCallback callback = nullptr;
    void *userdata = nullptr;
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    bool dispatching = false;
    bool freed = false;
};

struct AvahiTimeout
{
    AvahiTimeoutCallback callback = nullptr;
    void *userdata = nullptr;
    QTimer timer;
    bool dispatching = false;
    bool freed = false;
};

namespace orbilume::infrastructure {

namespace {

// A notifier must not be deleted from inside its own signal: an object freed
// by its callback is deleted once the event loop has left the dispatch.
template<typename T>
void releaseAfterDispatch(T *object)
{
    if (object->dispatching) {
        // The callback's caller still writes to the object when the callback returns, so it has to
        // outlive this call.
        object->freed = true;
        core::postToEventLoop([object] { delete object; });
    } else {
        delete object;
    }
}

void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    watch->readNotifier->setEnabled((events & AVAHI_WATCH_IN) != 0);
    watch->writeNotifier->setEnabled((events & AVAHI_WATCH_OUT) != 0);
}

void watchDispatch(AvahiWatch *watch, AvahiWatchEvent event)
{
    // After a free inside a callback the object lives on until the posted deletion, so a late
    // activation has to end here.
    if (watch->freed || watch->callback == nullptr) {
        return;
    }
    watch->dispatching = true;
    watch->lastEvent = event;
    watch->callback(watch, watch->fd, event, watch->userdata);
    // The event is readable through watchGetEvents() only while the callback runs; outside it the
    // answer is 0.
    watch->lastEvent = AvahiWatchEvent(0);
    watch->dispatching = false;
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                     void *userdata)
{
    auto *watch = new AvahiWatch;
    watch->fd = fd;
    watch->callback = callback;
    watch->userdata = userdata;
    watch->readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    watch->writeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(watch->readNotifier.get(), &QSocketNotifier::activated,
                     watch->readNotifier.get(), [watch] { watchDispatch(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->writeNotifier.get(), &QSocketNotifier::activated,
                     watch->writeNotifier.get(),
                     [watch] { watchDispatch(watch, AVAHI_WATCH_OUT); });
    // A new QSocketNotifier starts enabled. Without this call a watch for reading alone would also
    // fire whenever the socket is writable.
    watchUpdate(watch, events);
    return watch;
}

AvahiWatchEvent watchGetEvents(AvahiWatch *watch)
{
    return watch->lastEvent;
}

void watchFree(AvahiWatch *watch)
{
    watch->readNotifier->setEnabled(false);
    watch->writeNotifier->setEnabled(false);
    watch->callback = nullptr;
    releaseAfterDispatch(watch);
}

void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *tv)
{
    if (tv == nullptr) {
        timeout->timer.stop();
        return;
    }
    // avahi_age is the time since tv: negative while tv lies ahead.
    const AvahiUsec remaining = -avahi_age(tv);
    // Rounds up so that the timer is not set short of tv: 1500 µs ahead gives (1500 + 999) / 1000
    // = 2 ms. A time already past gives 0 and fires on the next pass of the event loop.
    const AvahiUsec milliseconds = remaining > 0 ? (remaining + 999) / 1000 : 0;
    timeout->timer.start(int(std::min<AvahiUsec>(milliseconds, std::numeric_limits<int>::max())));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *tv, AvahiTimeoutCallback callback,
                         void *userdata)
{
    auto *timeout = new AvahiTimeout;
    timeout->callback = callback;
    timeout->userdata = userdata;
    timeout->timer.setSingleShot(true);
    QObject::connect(&timeout->timer, &QTimer::timeout, &timeout->timer, [timeout] {
        if (timeout->freed || timeout->callback == nullptr) {
            return;
        }
        timeout->dispatching = true;
        timeout->callback(timeout, timeout->userdata);
        timeout->dispatching = false;
    });
    timeoutUpdate(timeout, tv);
    return timeout;
}

void timeoutFree(AvahiTimeout *timeout)
{
    timeout->timer.stop();
    timeout->callback = nullptr;
    releaseAfterDispatch(timeout);
}

} // namespace

const AvahiPoll *qtAvahiPoll()
{
    // The leading null is the table's user data; watchNew and timeoutNew ignore the poll argument,
    // so they need none.
    static const AvahiPoll poll{
        nullptr,   watchNew,   watchUpdate,   watchGetEvents,
        watchFree, timeoutNew, timeoutUpdate, timeoutFree,
    };
    return &poll;
}

} // namespace orbilume::infrastructure
