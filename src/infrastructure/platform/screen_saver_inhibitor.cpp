/*
 * Holds at most one screen saver inhibition, identified by the cookie that Inhibit returns.
 * toggle() compares the wanted state with that cookie under a lock, then sends Inhibit or
 * UnInhibit through call(), which turns bus errors and timeouts into exceptions. The destructor
 * releases a cookie that is still held.
 */
#include "screen_saver_inhibitor.h"

#include "signal_wait.h"

#include "core/qv_logger.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kService = u"org.freedesktop.ScreenSaver"_s;
const QString kPath = u"/org/freedesktop/ScreenSaver"_s;

// The connection is tested first because interface() is null without one. A failed query yields a
// default false, which reads as no service.
bool screenSaverAnswers()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()
           && bus.interface()->isServiceRegistered(kService).value();
}

/// Calls `method` with `arguments`; the reply, or throws when the bus
/// refuses or does not answer in time.
QCoro::Task<QDBusMessage> call(core::Clock &clock, QString method, QVariantList arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    message.setArguments(arguments);
    // The wait's connect function shares ownership of the watcher, so the watcher lives while its
    // finished signal is awaited.
    auto watcher =
        std::make_shared<QDBusPendingCallWatcher>(QDBusConnection::sessionBus().asyncCall(
            message, int(ScreenSaverInhibitor::kCallTimeout.count())));
    // A call that has already finished is read directly, without waiting for a signal.
    bool answered = watcher->isFinished();
    if (!answered) {
        auto waiting = detail::waitForOutcome(
            clock, ScreenSaverInhibitor::kCallTimeout,
            [watcher](QObject *context, std::function<void(bool)> finish) {
                QObject::connect(watcher.get(), &QDBusPendingCallWatcher::finished, context,
                                 [finish] { finish(true); });
            });
        answered = co_await waiting;
    }
    const QDBusMessage reply = watcher->reply();
    // An error reply also counts as answered, so the message type has to be checked as well.
    if (!answered || reply.type() != QDBusMessage::ReplyMessage) {
        throw std::runtime_error(
            (u"%1 of the screen saver failed: %2"_s.arg(method, reply.errorMessage()))
                .toStdString());
    }
    co_return reply;
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(core::Clock &clock)
    : m_clock(clock)
{}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // A destructor cannot await call(), so the message is sent directly and its reply ignored.
    if (m_cookie) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kService, kPath, kService, u"UnInhibit"_s);
        message << *m_cookie;
        QDBusConnection::sessionBus().call(message, QDBus::NoBlock);
    }
}

QCoro::Task<> ScreenSaverInhibitor::toggle(bool enable)
{
    auto alive = m_lifetime.token();
    // The guard is held to the end of the coroutine, so the cookie tested below reflects the
    // finished previous switch. Two quick toggle(true) calls thus send one Inhibit: the second
    // waits, finds the cookie set and returns.
    auto locking = m_switching.lock();
    const auto guard = co_await locking;
    alive.ensure();
    if (enable == m_cookie.has_value() || !screenSaverAnswers()) {
        co_return;
    }
    if (enable) {
        auto inhibiting =
            call(m_clock, u"Inhibit"_s,
                 {QCoreApplication::applicationName(), u"Following live gateway events"_s});
        const QDBusMessage reply = co_await inhibiting;
        alive.ensure();
        // A reply without arguments leaves no cookie, so the state stays off and a later
        // toggle(true) asks again.
        if (!reply.arguments().isEmpty()) {
            m_cookie = reply.arguments().constFirst().toUInt();
        }
    } else {
        // The cookie is cleared only after the service confirms. If call() throws, it is kept, and
        // another toggle(false) or the destructor can still release it.
        auto releasing = call(m_clock, u"UnInhibit"_s, {*m_cookie});
        co_await releasing;
        alive.ensure();
        m_cookie.reset();
    }
}

} // namespace orbilume::infrastructure
