#pragma once

#include "core/broadcast_channel.h"
#include "core/clock.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <utility> // before the core headers, which use std::exchange

class QLocalServer;

namespace orbilume::infrastructure {

/// Receives the links of the program's URI scheme ("orbilume://...").
///
/// The desktop entry registers the program as the scheme's handler, so the
/// operating system starts a new instance with the link as its argument. The
/// first instance listens on a local socket; a later instance hands its link
/// over with `handOver` and ends, so every link reaches the running program.
class AppLinksHelper final : public QObject
{
    Q_OBJECT

public:
    static constexpr auto scheme = "orbilume";
    static constexpr core::Milliseconds handOverTimeout{3000};

    /// The local socket of the current user's running instance: a path in a
    /// folder only that user can enter.
    static QString defaultServerName();

    explicit AppLinksHelper(core::Clock &clock, QString serverName = defaultServerName(),
                            QObject *parent = nullptr);
    ~AppLinksHelper() override;

    /// Becomes the receiver of handed-over links. False when another instance
    /// already receives them (a socket left behind by a crashed instance is
    /// taken over).
    QCoro::Task<bool> listen();

    /// Hands `link` to the instance listening on `serverName`; true once that
    /// instance has taken it.
    static QCoro::Task<bool> handOver(core::Clock &clock, QString serverName, QUrl link);

    /// At the program's start: a link of our scheme among `arguments` goes
    /// to the running instance, and the answer is false (this instance
    /// ends). Otherwise this instance becomes the receiver when it can
    /// (`listen`) and the answer is true; a link that no instance took is
    /// dropped, no sign-in of this instance waits for it.
    QCoro::Task<bool> takeOverLinks(QStringList arguments);

    /// The link this instance was started with (from its command line).
    void deliver(const QUrl &link);

    /// The links that reach this instance, delivered asynchronously.
    core::Stream<QUrl> uriLinkStream() const { return m_links.stream(); }

    /// The first argument that is a link of our scheme, if any.
    static std::optional<QUrl> linkFromArguments(const QStringList &arguments);

private:
    void acceptConnections();

    core::Clock &m_clock;
    QString m_serverName;
    QLocalServer *m_server = nullptr;
    core::BroadcastChannel<QUrl> m_links{QStringLiteral("Deep link listener")};
};

} // namespace orbilume::infrastructure
