// Measures the session-start load of a large site, side by side in one run:
//   (a) a linear-time parse of the show-children answer (nlohmann::json with
//       std::map objects),
//   (b) the client's decode of the same bytes into the caching APIs,
//   (c) login plus the full preload against the stand-in gateway (a separate
//       process on a loopback address),
// at several multiples of a reference site (2,000 devices, 300 groups, 200
// scenes, 500 task modules), with the growth exponent of (b) and (c), the
// peak memory of (c) above the program's baseline and the longest event-loop
// stall during (c). The program's start-up time is startup_bench's.
//
// Each peak is measured in a process of its own that logs in once, so that
// no earlier session's heap is counted or reused; a straight line fitted
// through the peaks splits them into what every session costs and what each
// megabyte of answer costs.
//
// preload_bench [scale...]   (default scales 0.25 0.5 1 2)
// preload_bench --session <host> <fingerprint>   (one measured session)

#include "process_memory.h"
#include "resource_tree.h"
#include "site_generator.h"

#include "core/clock.h"
#include "core/memory_shared_preferences.h"
#include "core/service_registry.h"
#include "infrastructure/orbilume_connection/rest_connection_adapter.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "infrastructure/rest_api/rest_api/show_children_configuration_loader.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "infrastructure/rest_api/rest_caller/rest_caller.h"
#include "support/platform/fake_platform_info.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orbilume;
using namespace Qt::StringLiterals;
using bench::resetPeakKilobytes;
using bench::statusKilobytes;

namespace {

const QString kPassword = u"Bench-1n!pass"_s;

/// The shortest of `runs` timings of `work`, in milliseconds.
double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

/// Counts the messages that report a failed fill or load, so that a site the
/// client cannot decode does not pass for a fast one.
int g_failures = 0;
QtMessageHandler g_previousHandler = nullptr;

void countFailures(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(u"failed"_s)) {
        ++g_failures;
        g_previousHandler(type, context, message);
    }
}

/// The caching APIs of a session, filled by the loader.
struct Session
{
    explicit Session(std::shared_ptr<infrastructure::IRestCaller> caller,
                     std::shared_ptr<infrastructure::ApiUtils> apiUtils)
    {
        using namespace infrastructure;
        targets.taskModules = std::make_shared<TaskModuleRestApi>(caller);
        targets.sensorGroups = std::make_shared<CachedSensorGroupRestApi>(
            std::make_shared<SensorGroupRestApi>(caller));
        targets.groups =
            std::make_shared<CachedGroupRestApi>(std::make_shared<GroupRestApi>(caller), caller);
        targets.devices = std::make_shared<CachedDeviceRestApi>(
            std::make_shared<DeviceRestApi>(caller, apiUtils));
        targets.scenes =
            std::make_shared<CachedSceneRestApi>(std::make_shared<ScenesRestApi>(caller));
        targets.deviceTypes = std::make_shared<RestDeviceTypeInfoApi>(caller);
        targets.structures = std::make_shared<StructureRestApi>(caller);
        loader = std::make_unique<ShowChildrenConfigurationLoader>(
            std::make_shared<RestShowChildrenApi>(caller), targets);
    }

    infrastructure::ShowChildrenFillTargets targets;
    std::unique_ptr<infrastructure::ShowChildrenConfigurationLoader> loader;
};

/// Answers every request with the show-children answer, as the REST caller
/// hands it over.
class AnsweringCaller final : public infrastructure::IRestCaller
{
public:
    explicit AnsweringCaller(const QByteArray &answer,
                             std::shared_ptr<infrastructure::ApiUtils> utils)
        : m_answer(answer)
        , m_utils(std::move(utils))
    {}

    QCoro::Task<infrastructure::QvResponse> request(infrastructure::RequestType, QString,
                                                    infrastructure::RequestOptions options) override
    {
        if (options.keepBytes) {
            co_return infrastructure::QvResponse{QString(), 200, m_answer};
        }
        co_return infrastructure::QvResponse{QString::fromUtf8(m_answer), 200};
    }
    QCoro::Task<std::optional<infrastructure::DownloadAnswer>> downloadFile(QString,
                                                                            QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<infrastructure::HttpAnswer>> uploadBackup(QString, QString) override
    {
        co_return std::nullopt;
    }
    void updateConnectionParameters(const domain::OrbilumeAddress &, const domain::Password &,
                                    const domain::Username &) override
    {}
    std::optional<domain::OrbilumeAddress> connectionAddress() const override
    {
        return std::nullopt;
    }
    void setMacAddressFilter(const QString &) override {}
    void resetClient() override {}
    void cancelSaveTimer() override {}
    const infrastructure::ApiUtils &apiUtils() const override { return *m_utils; }

private:
    const QByteArray &m_answer;
    std::shared_ptr<infrastructure::ApiUtils> m_utils;
};

/// The peak memory above the baseline of a session run by this program in a
/// process of its own, in megabytes; a negative value when it failed.
double measurePeakInOwnProcess(const QString &host, const QByteArray &fingerprint)
{
    QProcess session;
    session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    session.start(QCoreApplication::applicationFilePath(),
                  {u"--session"_s, host, QString::fromLatin1(fingerprint.toHex())});
    if (!session.waitForFinished(5 * 60 * 1000) || session.exitCode() != 0) {
        return -1;
    }
    bool ok = false;
    const double peak = session.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? peak : -1;
}

/// The stand-in gateway as its own program, serving `fixture`.
class StandInProcess
{
public:
    bool start(const QString &fixture, const QString &host)
    {
        const QString program =
            QCoreApplication::applicationDirPath() + u"/orbilume-gateway-stand-in"_s;
        m_process.start(program, {u"--fixture"_s, fixture, u"--address"_s, host, u"--port"_s,
                                  u"8443"_s, u"--password"_s, kPassword});
        if (!m_process.waitForStarted(10000)) {
            return false;
        }
        while (m_process.waitForReadyRead(60000)) {
            const QByteArray line = m_process.readLine().trimmed();
            const qsizetype at = line.indexOf("sha256=");
            if (at >= 0) {
                m_fingerprint = QByteArray::fromHex(line.mid(at + 7));
                return true;
            }
        }
        return false;
    }
    ~StandInProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QByteArray fingerprint() const { return m_fingerprint; }

private:
    QProcess m_process;
    QByteArray m_fingerprint;
};

struct Figures
{
    double scale = 0;
    double answerMegabytes = 0;
    double parseMs = 0;
    double decodeMs = 0;
    double preloadMs = 0;
    double peakMegabytes = 0;
    double stallMs = 0;
};

/// Login plus the full preload against the stand-in; fills the timing,
/// memory and stall figures.
bool measurePreload(const QString &host, const QByteArray &fingerprint, Figures &figures)
{
    core::ServiceRegistry registry;
    auto preferences = std::make_shared<core::MemorySharedPreferences>();
    auto trustStore =
        std::make_shared<infrastructure::PreferencesCertificateTrustStore>(preferences);
    trustStore->trust(host, fingerprint);
    core::Clock &clock = core::systemClock();
    auto monitor = std::make_shared<infrastructure::CommunicationMonitor>(clock);
    auto apiUtils = std::make_shared<infrastructure::ApiUtils>(monitor);
    auto caller = std::make_shared<infrastructure::RestCaller>(
        std::make_shared<infrastructure::HttpClientProvider>(trustStore), monitor, apiUtils, clock,
        &registry);
    auto systemApi = std::make_shared<infrastructure::SystemRestApi>(caller, apiUtils);
    auto networkApi = std::make_shared<infrastructure::NetworkRestApi>(caller, apiUtils);
    infrastructure::RestConnectionAdapter adapter(systemApi, networkApi,
                                                  std::make_shared<test::FakePlatformInfo>(),
                                                  monitor, caller, clock, &registry);
    Session session(caller, apiUtils);
    const domain::OrbilumeAddress address(domain::IP(host), u"8443"_s);

    // The longest gap between two ticks of a 1 ms timer is the longest time
    // the event loop was kept from running.
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    const auto loginAndLoad = [](infrastructure::RestConnectionAdapter &adapter, Session &session,
                                 domain::OrbilumeAddress address) -> QCoro::Task<> {
        auto connecting = adapter.connect(address, domain::Username(u"administrator"_s),
                                          domain::Password(kPassword, false));
        co_await connecting;
        auto loading = session.loader->loadConfiguration();
        co_await loading;
    };
    const long baseline = resetPeakKilobytes();
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticker.start(1);
    try {
        test::runTask(loginAndLoad(adapter, session, address), nullptr, std::chrono::minutes(5));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "login and preload failed: %s\n", error.what());
        return false;
    }
    figures.preloadMs = double(timer.nsecsElapsed()) / 1e6;
    ticker.stop();
    figures.peakMegabytes = double(statusKilobytes("VmHWM:") - baseline) / 1024.0;
    figures.stallMs = std::max(0.0, double(longestGapNs) / 1e6 - 1.0);
    return true;
}

/// The client's decode of `answer` into the caching APIs.
double measureDecode(const QByteArray &answer)
{
    auto monitor = std::make_shared<infrastructure::CommunicationMonitor>(core::systemClock());
    auto apiUtils = std::make_shared<infrastructure::ApiUtils>(monitor);
    auto caller = std::make_shared<AnsweringCaller>(answer, apiUtils);
    return bestOf(5, [&] {
        Session session(caller, apiUtils);
        test::runTask(session.loader->loadConfiguration());
    });
}

/// The show-children answer the stand-in serves for `site`.
QByteArray showChildrenAnswer(const nlohmann::json &site)
{
    tools::ResourceTree tree;
    tree.setAll(nlohmann::ordered_json(site));
    tree.set(u"rest"_s, nlohmann::ordered_json::object());
    return QByteArray::fromStdString(tree.get(u"rest"_s, true)->dump());
}

/// A loopback address of this run, apart from the test programs' ones.
QString benchHost()
{
    const int pid = int(getpid());
    return u"127.19.%1.%2"_s.arg((pid / 254) % 256).arg(pid % 254 + 1);
}

bool measureScale(double scale, Figures &figures)
{
    figures.scale = scale;
    QTemporaryDir directory;
    const QString fixture = directory.filePath(u"site.json"_s);
    QByteArray answer;
    {
        const nlohmann::json site = bench::generateSite(bench::SiteSize::scaled(scale));
        QFile file(fixture);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        file.write(QByteArray::fromStdString(site.dump()));
        answer = showChildrenAnswer(site);
    }
    figures.answerMegabytes = double(answer.size()) / (1024.0 * 1024.0);
    const QString host = benchHost();
    StandInProcess standIn;
    if (!standIn.start(fixture, host)) {
        std::fprintf(stderr, "the stand-in did not start on %s\n", qPrintable(host));
        return false;
    }
    // The fastest of five sessions and the longest stall; the median peak
    // of three sessions in fresh processes.
    figures.preloadMs = 1e300;
    for (int run = 0; run < 5; ++run) {
        Figures session;
        if (!measurePreload(host, standIn.fingerprint(), session)) {
            return false;
        }
        figures.preloadMs = std::min(figures.preloadMs, session.preloadMs);
        figures.stallMs = std::max(figures.stallMs, session.stallMs);
    }
    std::vector<double> peaks;
    for (int run = 0; run < 3; ++run) {
        const double peak = measurePeakInOwnProcess(host, standIn.fingerprint());
        if (peak < 0) {
            std::fprintf(stderr, "a session in its own process failed\n");
            return false;
        }
        peaks.push_back(peak);
    }
    std::sort(peaks.begin(), peaks.end());
    figures.peakMegabytes = peaks[1];
    figures.parseMs = bestOf(5, [&] {
        const nlohmann::json parsed = nlohmann::json::parse(answer.cbegin(), answer.cend());
        Q_UNUSED(parsed)
    });
    figures.decodeMs = measureDecode(answer);
    return true;
}

/// The line y = offset + slope * x through the points, by least squares.
struct Line
{
    double offset = 0;
    double slope = 0;
};

Line fitLine(const std::vector<std::pair<double, double>> &points)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &[x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = double(points.size());
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {(sy - slope * sx) / n, slope};
}

/// The exponent k of time ~ size^k, fitted over every scale.
double growthExponent(const std::vector<Figures> &all, double Figures::*time)
{
    std::vector<std::pair<double, double>> points;
    for (const Figures &figures : all) {
        points.emplace_back(std::log(figures.answerMegabytes), std::log(figures.*time));
    }
    return fitLine(points).slope;
}

/// One measured session for the parent run: prints its peak memory above
/// the baseline in megabytes.
int runSession(const QString &host, const QByteArray &fingerprint)
{
    Figures figures;
    if (!measurePreload(host, fingerprint, figures)) {
        return 1;
    }
    std::printf("%.3f\n", figures.peakMegabytes);
    return g_failures > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    g_previousHandler = qInstallMessageHandler(countFailures);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments.first() == u"--session"_s) {
        return runSession(arguments.at(1), QByteArray::fromHex(arguments.at(2).toLatin1()));
    }
    std::vector<double> scales;
    for (const QString &argument : arguments) {
        scales.push_back(argument.toDouble());
    }
    if (scales.empty()) {
        scales = {0.25, 0.5, 1.0, 2.0};
    }

    std::printf("%6s %9s %9s %9s %11s %8s %8s %9s %8s %9s\n", "scale", "answer", "parse", "decode",
                "login+load", "dec/par", "load/par", "peak", "peak/ans", "stall");
    std::printf("%6s %9s %9s %9s %11s %8s %8s %9s %8s %9s\n", "", "MB", "ms", "ms", "ms", "", "",
                "MB", "", "ms");
    std::vector<Figures> all;
    for (const double scale : scales) {
        Figures figures;
        if (!measureScale(scale, figures)) {
            return 1;
        }
        std::printf("%6.2f %9.2f %9.1f %9.1f %11.1f %8.2f %8.2f %9.1f %8.2f %9.1f\n", scale,
                    figures.answerMegabytes, figures.parseMs, figures.decodeMs, figures.preloadMs,
                    figures.decodeMs / figures.parseMs, figures.preloadMs / figures.parseMs,
                    figures.peakMegabytes, figures.peakMegabytes / figures.answerMegabytes,
                    figures.stallMs);
        std::fflush(stdout);
        all.push_back(figures);
    }
    if (all.size() >= 2) {
        std::printf("growth exponent: parse %.2f, decode %.2f, login+load %.2f\n",
                    growthExponent(all, &Figures::parseMs), growthExponent(all, &Figures::decodeMs),
                    growthExponent(all, &Figures::preloadMs));
        std::vector<std::pair<double, double>> peaks;
        for (const Figures &figures : all) {
            peaks.emplace_back(figures.answerMegabytes, figures.peakMegabytes);
        }
        const Line peak = fitLine(peaks);
        std::printf("peak memory above the baseline: %.1f MB per session + %.2f x the answer\n",
                    peak.offset, peak.slope);
    }
    if (g_failures > 0) {
        std::fprintf(stderr, "%d objects of the site failed to load\n", g_failures);
        return 1;
    }
    return 0;
}
