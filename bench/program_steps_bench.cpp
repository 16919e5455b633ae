// Measures the program's own steps on a generated site, offscreen, as an
// installer works them: the whole program in its window against the stand-in
// gateway on a loopback address, driven by mouse clicks and key presses, on
// the wall clock. One line per step:
//   step NAME scale S: N ms
// A generated site is one the program has not seen: its first login gives
// every group its light functions, thousands of writes that a gateway the
// program commissioned before never needs again. That first login runs in a
// child process of its own ("first-login"), followed there by a login to the
// site as it stood at the migration question ("commissioned-login"): every
// group with its functions and the migration still to do, as a newer
// program meets a gateway an older one commissioned. The child then hands
// the migrated site over; the steps below run on that site.
// Each login runs from connect pressed to the dashboard with its groups, or
// to the migration question when the gateway asks for one, and then from the
// confirmation to the dashboard ("migration"). Then the first visit of every
// tab (the groups tab inside the inputs page, then the groups tab again
// after the scenes tab), and the resident memory after the login and after
// all tabs ("memory WHEN scale S: N MB (the program: M MB, as a process of
// its own P MB)", M without what the stand-in and its site took before the
// program started, P with what the process held before it read a site). The
// logins also print the requests they made ("requests NAME scale S: N (M ms
// a request)"). Both first logins' times to the dashboard (with the
// migration) are set against the plain login to the migrated site ("ratio
// commissioned-login to login scale S: R", "ratio first-login to login ...").
// A step ends once its page shows what it is waiting for and the stand-in
// has had no request for a quiet spell, which is not counted.
//
// program_steps_bench [scale]   (default 1; 1 is the reference site of
//                                2,000 devices, 300 groups, 200 scenes)
// program_steps_bench scale --first-login FILE
//                               (the child: logs in twice, writes the site)

#include "gateway_stand_in.h"
#include "process_memory.h"
#include "site_generator.h"

#include "app/app_shell.h"
#include "app/app_test_environment.h"
#include "app/environment.h"
#include "app/main_window.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "infrastructure/rest_api/rest_caller/certificate_trust_store.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/shell/setup_view.h"
#include "support/loopback_host.h"
#include "support/run_task.h"
#include "support/visible_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

using namespace orbilume;
using namespace Qt::StringLiterals;

namespace {

const QString kAdministrator = u"administrator"_s;
const QString kPassword = u"Bench-1n!pass"_s;
/// No request for this long ends a step.
constexpr qint64 kQuietMs = 300;
/// How often a step's end is looked for: the look walks the window's
/// widgets, and at every turn of the event loop it took a tenth of the
/// first login, whose thousands of requests turn it many times.
constexpr qint64 kLookMs = 10;
constexpr qint64 kStepLimitMs = 10 * 60 * 1000;

/// The program in its window on the wall clock, against the stand-in.
class Program
{
public:
    explicit Program(nlohmann::ordered_json site)
    {
        tools::GatewayStandInOptions options;
        options.address = QHostAddress(m_host);
        options.password = kPassword;
        options.fixture = std::move(site);
        m_standIn = std::make_unique<tools::GatewayStandIn>(options);
        // Counted as they come: copying the log at every turn would cost more
        // than some steps.
        QObject::connect(m_standIn.get(), &tools::GatewayStandIn::requestReceived, m_standIn.get(),
                         [this] { ++m_requests; });
        QString error;
        if (!m_standIn->start(&error)) {
            std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(error));
            return;
        }
        // The stand-in and its site live in this process; the program's own
        // memory is what comes on top of them.
        m_standInKilobytes = bench::statusKilobytes("VmRSS:");
        test::runTask(app::configureEnvironment(
            m_registry,
            test::testEnvironment(m_dir.filePath(u"prefs.ini"_s), &core::systemClock(), m_wifi)));
        m_registry.get<infrastructure::CertificateTrustStore>()->trust(
            m_host, m_standIn->certificate().digest(QCryptographicHash::Sha256));
        m_window = std::make_unique<app::MainWindow>();
        app::createAppShell(m_window.get(), m_registry);
        m_window->showCentred();
        m_started = true;
    }

    ~Program()
    {
        m_window.reset();
        test::flushEvents();
        m_standIn.reset();
    }

    bool started() const { return m_started; }
    qint64 standInKilobytes() const { return m_standInKilobytes; }
    qint64 requests() const { return m_requests; }

    QWidget *visible(const QString &name) const { return test::visibleWidget(*m_window, name); }

    /// Runs the event loop until `done`, then until the stand-in has had no
    /// request for the quiet spell; answers the milliseconds from the start
    /// to the later of `done` and the last request, or -1 on time-out.
    double measure(const std::function<void()> &action, const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        action();
        qint64 requests = m_requests;
        qint64 end = -1;
        qint64 lastChange = 0;
        qint64 lastLook = -kLookMs;
        while (timer.elapsed() < kStepLimitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 now = m_requests;
            if (now != requests) {
                requests = now;
                lastChange = timer.elapsed();
            }
            if (end < 0 && timer.elapsed() - lastLook >= kLookMs) {
                lastLook = timer.elapsed();
                if (done()) {
                    end = lastLook;
                }
            }
            if (end >= 0 && timer.elapsed() - lastChange >= kQuietMs) {
                return double(std::max(end, lastChange));
            }
        }
        return -1;
    }

    bool waitFor(const std::function<bool()> &done)
    {
        return measure([] {}, done) >= 0;
    }

    void click(const QString &name) const
    {
        if (QWidget *widget = visible(name)) {
            QTest::mouseClick(widget, Qt::LeftButton);
        } else {
            std::fprintf(stderr, "nothing to click: %s\n", qPrintable(name));
        }
    }

    void type(const QString &field, const QString &text) const
    {
        if (auto *input = m_window->findChild<presentation::QvTextInputField *>(field)) {
            input->lineEdit()->clear();
            QTest::keyClicks(input->lineEdit(), text);
        }
    }

    /// The connection page once the splash has gone and the PC has a network.
    bool openConnectionPage()
    {
        m_wifi->publish(application::WifiConnectivityStatus::connectedWithoutName());
        return waitFor([this] { return visible(u"InsertCredentialsDialogConnectButton"_s); });
    }

    /// The site as the stand-in holds it now: `site` with the task modules
    /// and sensor groups the program has written.
    nlohmann::ordered_json currentSite(nlohmann::ordered_json site) const
    {
        for (const char *base :
             {"rest/devices/taskmodules", "rest/devices/controls/sensors/groups"}) {
            const auto list = m_standIn->resource(QString::fromLatin1(base));
            if (!list) {
                continue;
            }
            site[base] = *list;
            const char *entries = std::string_view(base).ends_with("groups") ? "groups" : "modules";
            for (const auto &entry : list->value(entries, nlohmann::ordered_json::array())) {
                const std::string path =
                    std::string(base) + '/' + entry.at("id").get<std::string>();
                if (const auto object = m_standIn->resource(QString::fromStdString(path))) {
                    site[path] = *object;
                }
            }
        }
        return site;
    }

    void fillLogin() const
    {
        type(u"InsertCredentialsIpAddressInputField"_s, m_host);
        type(u"InsertCredentialsUsernameInputField"_s, kAdministrator);
        type(u"InsertCredentialsPasswordInputField"_s, kPassword);
    }

private:
    QTemporaryDir m_dir;
    QString m_host = test::nextLoopbackHost();
    std::shared_ptr<test::FakeWifiConnectionRepository> m_wifi =
        std::make_shared<test::FakeWifiConnectionRepository>();
    std::unique_ptr<tools::GatewayStandIn> m_standIn;
    core::ServiceRegistry m_registry;
    std::unique_ptr<app::MainWindow> m_window;
    bool m_started = false;
    qint64 m_requests = 0;
    qint64 m_standInKilobytes = 0;
};

void printStep(const char *name, double scale, double ms)
{
    std::printf("step %s scale %g: %.0f ms\n", name, scale, ms);
    std::fflush(stdout);
}

void printRequests(const char *name, double scale, qint64 requests, double ms)
{
    std::printf("requests %s scale %g: %lld (%.2f ms a request)\n", name, scale,
                qlonglong(requests), requests > 0 ? ms / double(requests) : 0.0);
    std::fflush(stdout);
}

/// The resident memory now, without the stand-in's share, and that with
/// `baseKilobytes`, what the process held before it read any site (Qt and the
/// libraries, which the program's own process holds as well).
void printMemory(const char *when, double scale, const Program &program, qint64 baseKilobytes)
{
    const qint64 now = bench::statusKilobytes("VmRSS:");
    const qint64 ownKilobytes = now - program.standInKilobytes();
    std::printf("memory %s scale %g: %.0f MB (the program: %.0f MB, as a process of its own "
                "%.0f MB)\n",
                when, scale, double(now) / 1024.0, double(ownKilobytes) / 1024.0,
                double(ownKilobytes + baseKilobytes) / 1024.0);
    std::fflush(stdout);
}

/// The names a login's two steps print under.
struct LoginSteps
{
    const char *login;
    const char *migration;
};

/// Connect pressed to the dashboard (or to the migration question, and then
/// on to the dashboard): the milliseconds of both steps, or nothing when a
/// step did not end. `atQuestion` runs while the migration question shows.
std::optional<double> logIn(Program &program, LoginSteps steps, double scale,
                            const std::function<void()> &atQuestion = {})
{
    if (!program.started() || !program.openConnectionPage()) {
        std::fprintf(stderr, "the connection page did not open\n");
        return std::nullopt;
    }
    program.fillLogin();

    // The dashboard counts once its group tiles show.
    const auto dashboard = [&program] {
        return program.visible(u"DashboardPage"_s) && program.visible(u"QvGroupTile"_s);
    };
    const auto migrationQuestion = [&program] {
        return program.visible(u"MigrationBackup"_s) != nullptr;
    };
    const qint64 before = program.requests();
    const double login =
        program.measure([&] { program.click(u"InsertCredentialsDialogConnectButton"_s); },
                        [&] { return dashboard() || migrationQuestion(); });
    if (login < 0) {
        std::fprintf(stderr, "the login did not reach the dashboard\n");
        return std::nullopt;
    }
    printStep(steps.login, scale, login);
    printRequests(steps.login, scale, program.requests() - before, login);
    if (!migrationQuestion()) {
        return login;
    }
    if (atQuestion) {
        atQuestion();
    }
    // No backup, then the migration confirmed.
    program.click(u"QvDialogCancel"_s);
    program.waitFor([&] { return program.visible(u"QvDialogConfirm"_s) != nullptr; });
    const qint64 migrating = program.requests();
    const double migration =
        program.measure([&] { program.click(u"QvDialogConfirm"_s); }, dashboard);
    if (migration < 0) {
        std::fprintf(stderr, "the migration did not reach the dashboard\n");
        return std::nullopt;
    }
    printStep(steps.migration, scale, migration);
    printRequests(steps.migration, scale, program.requests() - migrating, migration);
    return login + migration;
}

/// The child's last line: the milliseconds of its two logins to the
/// dashboard, the first login's and the commissioned site's.
constexpr std::string_view kTotals = "first-login totals: ";

struct FirstLogin
{
    nlohmann::ordered_json site;
    double ms = 0.0;
    double commissionedMs = 0.0;
};

/// The first login to the generated site, in a child process, so that its
/// memory does not count below: the site it leaves and its times, or
/// nothing. The child's lines are passed on.
std::optional<FirstLogin> firstLogin(const QString &scale)
{
    QTemporaryDir directory;
    const QString file = directory.filePath(u"site.json"_s);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {scale, u"--first-login"_s, file});
    const bool finished = child.waitForFinished(int(kStepLimitMs));
    const std::string output = child.readAllStandardOutput().toStdString();
    const size_t totals = output.rfind(kTotals);
    std::fputs(output.substr(0, totals).c_str(), stdout);
    if (!finished || child.exitCode() != 0 || totals == std::string::npos) {
        return std::nullopt;
    }
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    FirstLogin first{nlohmann::ordered_json::parse(written.readAll().toStdString())};
    if (std::sscanf(output.c_str() + totals + kTotals.size(), "%lf %lf", &first.ms,
                    &first.commissionedMs)
        != 2) {
        return std::nullopt;
    }
    return first;
}

/// The child: the first login to the generated site, which gives every group
/// its light functions, then a login to the site as it stood at the migration
/// question (every group with its functions, the migration still to do), as
/// a gateway the program commissioned before shows it to a newer program.
/// Writes the migrated site to `file`.
int logInFirst(double scale, const QString &file)
{
    const nlohmann::json generated = bench::generateSite(bench::SiteSize::scaled(scale));
    const nlohmann::ordered_json site = nlohmann::ordered_json::parse(generated.dump());
    std::optional<nlohmann::ordered_json> commissioned;
    std::optional<double> ms;
    std::string migrated;
    {
        Program program(site);
        ms = logIn(program, {"first-login", "migration"}, scale,
                   [&] { commissioned = program.currentSite(site); });
        migrated = program.currentSite(site).dump();
    }
    if (!ms || !commissioned) {
        return 1;
    }
    Program again(*commissioned);
    const std::optional<double> commissionedMs =
        logIn(again, {"commissioned-login", "commissioned-migration"}, scale);
    QFile out(file);
    if (!commissionedMs || !out.open(QIODevice::WriteOnly)
        || out.write(migrated.data(), qint64(migrated.size())) != qint64(migrated.size())) {
        return 1;
    }
    std::printf("%s%.0f %.0f\n", kTotals.data(), *ms, *commissionedMs);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const qint64 baseKilobytes = bench::statusKilobytes("VmRSS:");
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString scaleText = arguments.isEmpty() ? u"1"_s : arguments.first();
    const double scale = scaleText.toDouble();
    if (arguments.size() == 3 && arguments.at(1) == u"--first-login") {
        return logInFirst(scale, arguments.at(2));
    }
    std::optional<FirstLogin> first = firstLogin(scaleText);
    if (!first) {
        std::fprintf(stderr, "the first login did not complete the site\n");
        return 1;
    }
    Program program(std::move(first->site));
    const std::optional<double> login = logIn(program, {"login", "login-migration"}, scale);
    if (!login || *login <= 0) {
        return 1;
    }
    std::printf("ratio commissioned-login to login scale %g: %.2f (goal: at most 1.5)\n", scale,
                first->commissionedMs / *login);
    std::printf("ratio first-login to login scale %g: %.2f (a site new to the program)\n", scale,
                first->ms / *login);
    std::printf("memory stand-in scale %g: %.0f MB\n", scale,
                double(program.standInKilobytes()) / 1024.0);
    printMemory("after-login", scale, program, baseKilobytes);

    struct Tab
    {
        const char *step;
        QString tile;
        QString shows;
    };
    const Tab tabs[] = {
        {"groups-tab", u"InputsPageIcon"_s, u"GroupPageTile_0"_s},
        {"devices-tab", u"DevicesPageIcon"_s, u"DeviceInterfaceDetailsRoutePage"_s},
        {"structures-tab", u"StructurePageIcon"_s, u"StructureOverviewRoutePage"_s},
        {"scenes-tab", u"ScenePageIcon"_s, u"SceneTile_0"_s},
        {"automation-tab", u"AutomationPageIcon"_s, u"AutomationOverviewRoutePage"_s},
        {"groups-tab-again", u"InputsPageIcon"_s, u"GroupPageTile_0"_s},
        {"dashboard-again", u"DashboardPageIcon"_s, u"QvGroupTile"_s},
    };
    for (const Tab &tab : tabs) {
        const double ms = program.measure([&] { program.click(tab.tile); },
                                          [&] { return program.visible(tab.shows) != nullptr; });
        if (ms < 0) {
            std::fprintf(stderr, "%s did not show %s\n", tab.step, qPrintable(tab.shows));
            return 1;
        }
        printStep(tab.step, scale, ms);
    }
    printMemory("after-tabs", scale, program, baseKilobytes);
    return 0;
}
