/*
 * Runs a MariaDB server as a child process on a temporary data folder, feeds it SQL and reads back
 * the statements it logged. `start` prepares the folder and port, waits for the server to report
 * readiness and passes its SQL to `execute`, which pipes it through a client opened by
 * `startSession`. Callers take a `logMark` before an action and give it to `loggedStatements`
 * afterwards to see just what came in between. The folder has to outlive the process, since data,
 * socket and log all lie in it.
 */
#include "legacy_database_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace orbilume::test {

namespace {

// The second search covers the sbin folders, which an ordinary user's PATH often lacks.
QString findProgram(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) {
        return found;
    }
    return QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
}

// Port 0 lets the system choose. The probe closes on return, which frees the number for the server
// to bind; 0 as a result means that listening failed.
quint16 freePort(const QString &host)
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(host), 0)) {
        return 0;
    }
    return probe.serverPort();
}

void setFailure(QString *error, const QString &text)
{
    if (error) {
        *error = text;
    }
}

} // namespace

LegacyDatabaseServer::~LegacyDatabaseServer()
{
    stop();
}

bool LegacyDatabaseServer::start(const QString &host, const QString &sql, QString *error,
                                 quint16 port)
{
    // A repeated start replaces the running server and its data.
    stop();
    const QString server = findProgram(u"mariadbd"_s);
    const QString client = findProgram(u"mariadb"_s);
    if (server.isEmpty() || client.isEmpty()) {
        setFailure(error, u"The MariaDB server or client is missing (mariadbd, mariadb): install "
                          "the Debian package mariadb-server, as scripts/setup does"_s);
        return false;
    }
    // With grant tables skipped, any client that can connect is let in, so the address must not be
    // reachable from other machines.
    if (!QHostAddress(host).isLoopback()) {
        setFailure(error, u"The legacy database server runs on loopback only, not on "_s + host);
        return false;
    }
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid() || !QDir(m_folder->path()).mkdir(u"data"_s)) {
        setFailure(error, u"No temporary data folder for the database server"_s);
        return false;
    }
    m_host = host;
    m_port = port != 0 ? port : freePort(host);
    if (m_port == 0) {
        setFailure(error, u"No free port on "_s + host);
        return false;
    }
    // MariaDB accepts `--no-defaults` only as the first option; it keeps the machine's own
    // configuration files out.
    QStringList arguments{
        u"--no-defaults"_s,
        u"--datadir="_s + m_folder->filePath(u"data"_s),
        u"--tmpdir="_s + m_folder->path(),
        u"--socket="_s + m_folder->filePath(u"server.sock"_s),
        u"--pid-file="_s + m_folder->filePath(u"server.pid"_s),
        u"--bind-address="_s + host,
        u"--port="_s + QString::number(m_port),
        u"--skip-grant-tables"_s,
        u"--skip-name-resolve"_s,
        u"--skip-ssl"_s,
        u"--skip-log-bin"_s,
        u"--general-log=1"_s,
        u"--general-log-file="_s + generalLogPath(),
        u"--innodb-buffer-pool-size=8M"_s,
        u"--character-set-server=utf8mb4"_s,
        u"--collation-server=utf8mb4_general_ci"_s,
    };
    if (::geteuid() == 0) {
        // The server refuses to run as root unless told to.
        arguments.append(u"--user=root"_s);
    }
    m_server = std::make_unique<QProcess>();
    // The server logs to standard error, so the channels are merged for the loop below to find the
    // readiness line.
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // A test that ends abruptly takes its server with it.
    m_server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_server->start(server, arguments);
    QByteArray output;
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    // Output is collected because the line can be split between two reads. The single deadline
    // covers all waits together, so steady output does not extend the 60 seconds.
    while (!output.contains("ready for connections")) {
        if (m_server->state() == QProcess::NotRunning
            || !m_server->waitForReadyRead(int(deadline.remainingTime()))) {
            output += m_server->readAll();
            setFailure(error, u"The database server did not start: "_s
                                  + QString::fromLocal8Bit(output.right(2000)));
            stop();
            return false;
        }
        output += m_server->readAll();
    }
    // If only the SQL fails, the server keeps running until `stop` or the destructor.
    return execute(sql, error);
}

// Asks the process to shut down, kills it after 30 seconds, and only then removes the folder it
// was using. Without a server this does nothing, so repeated calls are fine. Host and port keep
// their last values.
void LegacyDatabaseServer::stop()
{
    if (m_server) {
        m_server->terminate();
        if (!m_server->waitForFinished(30000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
        m_server.reset();
    }
    m_folder.reset();
}

bool LegacyDatabaseServer::execute(const QString &sql, QString *error) const
{
    if (!m_server || !m_folder) {
        setFailure(error, u"The database server is not running"_s);
        return false;
    }
    QProcess client;
    startSession(client);
    client.write(sql.toUtf8());
    // End of input makes the client exit after the last statement; otherwise the wait below would
    // run into its 60 seconds.
    client.closeWriteChannel();
    if (!client.waitForFinished(60000) || client.exitStatus() != QProcess::NormalExit
        || client.exitCode() != 0) {
        setFailure(error, u"The database client failed: "_s
                              + QString::fromLocal8Bit(client.readAllStandardError()));
        return false;
    }
    return true;
}

bool LegacyDatabaseServer::startSession(QProcess &client) const
{
    if (!m_server || !m_folder) {
        return false;
    }
    // The session connects through the socket file in the folder, so it needs neither host nor
    // port.
    client.start(findProgram(u"mariadb"_s), {u"--no-defaults"_s, u"--protocol=socket"_s,
                                             u"--socket="_s + m_folder->filePath(u"server.sock"_s),
                                             u"--user=root"_s, u"--batch"_s, u"--unbuffered"_s});
    return client.waitForStarted();
}

// Empty before a start and after `stop`; the mark is then 0 and the list of statements empty.
QString LegacyDatabaseServer::generalLogPath() const
{
    return m_folder ? m_folder->filePath(u"general.log"_s) : QString();
}

// A size in bytes, which `loggedStatements` uses as its seek position.
qint64 LegacyDatabaseServer::logMark() const
{
    return QFileInfo(generalLogPath()).size();
}

QList<LoggedStatement> LegacyDatabaseServer::loggedStatements(qint64 mark) const
{
    QFile file(generalLogPath());
    QList<LoggedStatement> statements;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(mark)) {
        return statements;
    }
    // An entry is an optional timestamp, a connection number, the command, a tab and the argument.
    // "    5 Query", a tab and "SELECT 1" give the command "Query" with the argument "SELECT 1".
    static const QRegularExpression entry(
        uR"(^(?:\d{6}\s+\d{1,2}:\d{2}:\d{2})?\s+\d+\s+([A-Za-z][A-Za-z ]*?)\t(.*)$)"_s);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch()) {
            statements.append({match.captured(1), match.captured(2)});
        } else if (!statements.isEmpty() && !line.isEmpty()) {
            // A line that does not match continues a statement of several lines. Such lines ahead
            // of the first entry are skipped, as are empty ones.
            statements.last().argument += u'\n' + line;
        }
    }
    return statements;
}

} // namespace orbilume::test
