#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace orbilume::test {

/// One statement the database server received, from its general log.
struct LoggedStatement
{
    /// "Connect", "Query", "Prepare", "Execute", "Close stmt", "Quit", ...
    QString command;
    QString argument;
};

/// A real MariaDB server for the tests of the legacy structure database:
/// started in a private temporary data folder, reachable on one loopback
/// address and port only, without grant tables (any user and password is
/// let in), with its general log on; stopped and removed with the object.
/// The server binaries come from Debian's mariadb-server (scripts/setup);
/// without them `start` fails and says so.
class LegacyDatabaseServer
{
public:
    LegacyDatabaseServer() = default;
    ~LegacyDatabaseServer();
    LegacyDatabaseServer(const LegacyDatabaseServer &) = delete;
    LegacyDatabaseServer &operator=(const LegacyDatabaseServer &) = delete;

    /// Starts the server on `host` (a loopback address) and `port` (0 for
    /// a free one), then runs `sql` as its administrator. False with
    /// `error` set when a binary is missing, the server does not come up or
    /// the SQL fails.
    bool start(const QString &host, const QString &sql, QString *error, quint16 port = 0);
    void stop();

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

    /// Runs SQL statements as the server's administrator; false with
    /// `error` set when the client reports a failure.
    bool execute(const QString &sql, QString *error) const;
    /// Starts `client` as the administrator's command-line session, reading
    /// statements from its standard input as they are written and printing
    /// each result at once (for a session that holds a lock while a test
    /// runs). False when the client does not start.
    bool startSession(QProcess &client) const;
    /// The general log's entries from the `mark` on (see `logMark`).
    QList<LoggedStatement> loggedStatements(qint64 mark = 0) const;
    /// The end of the general log as it is now.
    qint64 logMark() const;

private:
    QString generalLogPath() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_server;
    QString m_host;
    quint16 m_port = 0;
};

} // namespace orbilume::test
