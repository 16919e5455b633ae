#include "stand_in_process.h"

#include "walk_failure.h"

#include "support/run_task.h"

#include <QRegularExpression>

#include <sys/prctl.h>

#include <csignal>

namespace orbilume::walk {

StandInProcess::StandInProcess(Options options)
    : m_options(std::move(options))
{
    QStringList arguments{QStringLiteral("--address"), m_options.address,
                          QStringLiteral("--password"), m_options.password,
                          QStringLiteral("--commands")};
    // Options left at their defaults add no argument: with only a fixture set, the list is
    // --address A --password P --commands --fixture F.
    if (m_options.fresh) {
        arguments.append(QStringLiteral("--fresh"));
    }
    if (m_options.premium) {
        arguments.append({QStringLiteral("--variant"), QStringLiteral("premium")});
    }
    if (!m_options.fixture.isEmpty()) {
        arguments.append({QStringLiteral("--fixture"), m_options.fixture});
    }
    if (!m_options.firmwareVersion.isEmpty()) {
        arguments.append({QStringLiteral("--firmware-version"), m_options.firmwareVersion});
    }
    if (!m_options.site.isEmpty()) {
        arguments.append({QStringLiteral("--site"), m_options.site});
    }
    if (!m_options.overlay.isEmpty()) {
        arguments.append({QStringLiteral("--overlay"), m_options.overlay});
    }
    if (m_options.legacyStructureDatabase) {
        arguments.append(QStringLiteral("--legacy-structure-database"));
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that ends abruptly takes its stand-in with it; left running, it
    // would keep the test's output open and CTest waiting.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Linux ties the child's death signal to the thread that starts it, so that thread has to
    // outlive the use of this object.
    m_process.start(QStringLiteral(WALK_STAND_IN_PROGRAM), arguments);

    // "listening https://ADDRESS:PORT sha256=FINGERPRINT" once it is ready.
    const bool ready = test::runUntil(
        [&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; });
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^listening https://\\S+ sha256=(\\S+)$")).match(line);
    // The wait also ends when the program exits early, so the line itself must match too. Throwing
    // here skips this class's destructor; destroying m_process ends the child.
    if (!ready || !match.hasMatch()) {
        throw WalkFailure(QStringLiteral("the stand-in gateway on %1 did not start: %2 %3")
                              .arg(m_options.address, line, m_process.errorString()));
    }
    m_fingerprint = match.captured(1);
    // Whatever it prints later is read away, so that a full pipe never stalls it.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                     [this] { m_answers += int(m_process.readAllStandardOutput().count('\n')); });
}

StandInProcess::~StandInProcess()
{
    m_process.terminate();
    // For a program that has already ended this returns false at once, and the kill then does
    // nothing.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void StandInProcess::command(const QString &line) const
{
    // The count is taken before the write: at 3 answers, the wait ends when a fourth line arrives.
    const int answered = m_answers;
    m_process.write(line.toUtf8() + '\n');
    if (!test::runUntil(
            [&] { return m_answers > answered || m_process.state() == QProcess::NotRunning; })) {
        throw WalkFailure(QStringLiteral("the stand-in gateway did not answer \"%1\"").arg(line));
    }
}

} // namespace orbilume::walk
