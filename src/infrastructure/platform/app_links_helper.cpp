/*
 * Passes a link from a newly started instance to the running one over a local socket, one line
 * each way: the encoded link, then "ok". At the start `takeOverLinks` picks the link from the
 * arguments and tries `handOver`; if nobody takes it, `listen` makes this instance the receiver.
 * There `acceptConnections` reads each line and `deliver` publishes it to the link stream. The
 * probe in `listen` and the hand-over both connect through `connectTo`. The member coroutines
 * check after waiting that their object still exists.
 */
#include "app_links_helper.h"

#include "signal_wait.h"

#include "core/qv_logger.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// In bytes. A connection holding 8193 bytes without a line end is aborted, one holding 8192 may
// still complete its line.
constexpr qint64 maxLinkLength = 8192;

// True once connected, false on an error or when `handOverTimeout` runs out. The socket is
// borrowed, so the caller keeps it alive until the task ends.
QCoro::Task<bool> connectTo(core::Clock &clock, QLocalSocket *socket, QString serverName)
{
    socket->connectToServer(serverName);
    // A local socket can connect or fail within connectToServer itself, before any handler is
    // attached. Without the two state checks such an outcome would be missed and the wait would
    // last the full timeout.
    if (socket->state() == QLocalSocket::ConnectedState) {
        co_return true;
    }
    if (socket->state() == QLocalSocket::UnconnectedState) {
        co_return false;
    }
    auto waiting = detail::waitForOutcome(
        clock, AppLinksHelper::handOverTimeout, [socket](QObject *context, auto finish) {
            QObject::connect(socket, &QLocalSocket::connected, context, [finish] { finish(true); });
            QObject::connect(socket, &QLocalSocket::errorOccurred, context,
                             [finish] { finish(false); });
        });
    const bool connected = co_await waiting;
    co_return connected;
}

bool isOurLink(const QUrl &url)
{
    return url.isValid()
           && url.scheme().compare(QLatin1StringView(AppLinksHelper::scheme), Qt::CaseInsensitive)
                  == 0;
}

} // namespace

QString AppLinksHelper::defaultServerName()
{
    // A socket in the shared temporary folder could be squatted by another
    // local user, who would then receive the links (and their sign-in
    // codes). The runtime folder belongs to the user alone (mode 0700, Qt
    // refuses one owned by someone else); the home folder is the fallback.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // The name is a full path because on Unix QLocalServer places a bare name in the temporary
    // folder.
    return folder + u"/orbilume-links"_s;
}

AppLinksHelper::AppLinksHelper(core::Clock &clock, QString serverName, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_serverName(std::move(serverName))
{}

AppLinksHelper::~AppLinksHelper() = default;

QCoro::Task<bool> AppLinksHelper::listen()
{
    // A repeated call must not probe: it would reach this instance's own server and take it for
    // another one.
    if (m_server) {
        co_return true;
    }
    QPointer<AppLinksHelper> self(this);
    // Someone answers on the name: another instance runs. Nobody answers: the
    // name is free, or a crashed instance left its socket file behind.
    QLocalSocket probe;
    auto probing = connectTo(m_clock, &probe, m_serverName);
    const bool running = co_await probing;
    // The object may be gone after the wait, so `self` is tested before `m_server` is read. If
    // another listen() finished meanwhile, going on would delete the socket file it is using.
    if (running || !self || m_server) {
        co_return false;
    }
    // On Unix a leftover socket file makes listen() fail with the address in use. Removing it is
    // right only after the probe got no answer, or a running instance would lose its socket.
    QLocalServer::removeServer(m_serverName);
    auto server = std::make_unique<QLocalServer>();
    // Has to be set before listen() to take effect; it restricts the socket to the same user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        co_return false;
    }
    // Stored only once the server listens, so a failed attempt leaves `m_server` null and a later
    // call can try again.
    m_server = server.release();
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, &AppLinksHelper::acceptConnections);
    co_return true;
}

QCoro::Task<bool> AppLinksHelper::takeOverLinks(QStringList arguments)
{
    QPointer<AppLinksHelper> self(this);
    if (const std::optional<QUrl> link = linkFromArguments(arguments)) {
        auto handing = handOver(m_clock, m_serverName, *link);
        const bool taken = co_await handing;
        if (taken) {
            co_return false;
        }
        core::QvLogger::instance().logData(u"No running instance took the start link"_s,
                                           core::LogLevel::info);
    }
    if (!self) {
        co_return true;
    }
    // The result is not used: this instance carries on whether or not it became the receiver.
    auto listening = listen();
    co_await listening;
    co_return true;
}

void AppLinksHelper::acceptConnections()
{
    // One newConnection signal can stand for several waiting connections, so the queue is emptied
    // each time.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead may come with only part of the line; the bytes stay buffered until a later
            // signal brings the rest.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maxLinkLength) {
                    socket->abort();
                }
                return;
            }
            const QUrl link(QString::fromUtf8(socket->readLine(maxLinkLength)).trimmed(),
                            QUrl::StrictMode);
            socket->write("ok\n");
            // Closes only after the pending answer has been written, so the sender can still read
            // it.
            socket->disconnectFromServer();
            if (isOurLink(link)) {
                deliver(link);
            } else {
                core::QvLogger::instance().logData(
                    u"Ignored a handed-over text that is not a link"_s, core::LogLevel::warning);
            }
        });
    }
}

QCoro::Task<bool> AppLinksHelper::handOver(core::Clock &clock, QString serverName, QUrl link)
{
    QLocalSocket socket;
    auto connecting = connectTo(clock, &socket, serverName);
    const bool connected = co_await connecting;
    if (!connected) {
        co_return false;
    }
    // The encoded form contains no raw line break, so the line end marks the end of the link
    // unambiguously.
    socket.write(link.toString(QUrl::FullyEncoded).toUtf8() + '\n');
    // The running instance answers once it has taken the link.
    auto answer =
        detail::waitForOutcome(clock, handOverTimeout, [&socket](QObject *context, auto finish) {
            QObject::connect(&socket, &QLocalSocket::readyRead, context, [&socket, finish] {
                if (socket.canReadLine()) {
                    finish(socket.readLine().trimmed() == "ok");
                }
            });
            // The receiver closes right after answering, so an answer may still lie unread in the
            // buffer when the close is noticed. A close without a readable "ok" reports failure.
            QObject::connect(&socket, &QLocalSocket::disconnected, context, [&socket, finish] {
                finish(socket.canReadLine() && socket.readLine().trimmed() == "ok");
            });
        });
    const bool taken = co_await answer;
    co_return taken;
}

void AppLinksHelper::deliver(const QUrl &link)
{
    m_links.add(link);
}

std::optional<QUrl> AppLinksHelper::linkFromArguments(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (isOurLink(url)) {
            return url;
        }
    }
    return std::nullopt;
}

} // namespace orbilume::infrastructure
