// Measures the DXF structure import on a generated floor plan: the reading
// speed, the peak memory against the file size and, when python3-ezdxf is
// installed (scripts/setup installs it), the time ezdxf.readfile needs for
// the same file against the reading and against the whole import. Then the
// import as the structures tab runs it: picked through the import process,
// read with its waiting dialog, shown on the review page, and all rooms
// unticked and ticked again, with the longest event-loop stall meanwhile.
//
// dxf_import_bench [rooms]   (default 5000 rooms with 20,000 devices)

#include "application/building_structure/building_structure_customization_cubit.h"
#include "application/building_structure/building_structure_file_import_cubit.h"
#include "core/uuid_service.h"
#include "infrastructure/structure_import/dxf/dxf_parser.h"
#include "infrastructure/structure_import/dxf/group_code_categories.h"
#include "infrastructure/structure_import/dxf_building_structure_importer.h"
#include "infrastructure/structure_import/plan_generator.h"
#include "l10n/app_localizations.h"
#include "presentation/building_structure/import_structure_process.h"
#include "presentation/building_structure/structure_import_page.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "support/domain/fake_building_repository.h"
#include "support/platform/fake_file_picker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

/// The process's peak resident memory ("VmHWM"), which a new program image
/// starts afresh (unlike getrusage, which keeps the parent's peak).
long peakRssKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

/// Seconds that ezdxf.readfile needs for the file, or a negative number when
/// ezdxf is not installed.
double ezdxfSeconds(const QString &file)
{
    QProcess python;
    // The system's Python, where the Debian package installs ezdxf.
    const QString system = QStringLiteral("/usr/bin/python3");
    python.start(QFile::exists(system) ? system : QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, time\n"
                                 "try:\n"
                                 "    import ezdxf\n"
                                 "except ImportError:\n"
                                 "    print(-1); sys.exit(0)\n"
                                 "start = time.perf_counter()\n"
                                 "ezdxf.readfile(sys.argv[1])\n"
                                 "print(time.perf_counter() - start)\n"),
                  file});
    if (!python.waitForFinished(600'000) || python.exitCode() != 0) {
        return -1.0;
    }
    return python.readAllStandardOutput().trimmed().toDouble();
}

/// Reads the file in this process, so the peak memory is the reading's own.
int readFile(const QString &file)
{
    const long rssBefore = peakRssKilobytes();
    QElapsedTimer timer;
    timer.start();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
    }
    using orbilume::infrastructure::DxfParser;
    const auto categories = DxfParser::createCategories(in, {}, 1024);
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    const auto project = DxfParser::parse(categories);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long rssAfter = peakRssKilobytes();
    size_t devices = 0;
    for (const auto &room : project.rooms) {
        devices += room.devices.size();
    }
    const double megabytes = in.size() / 1e6;
    std::printf("file: %.1f MB, read %zu rooms with %zu devices\n", megabytes, project.rooms.size(),
                devices);
    std::printf("import: %.3f s = %.1f MB/s (reading the pairs %.3f s, rooms %.3f s)\n", seconds,
                megabytes / seconds, readSeconds, seconds - readSeconds);
    std::printf("peak memory growth: %.1f MB = %.2f x the file\n", (rssAfter - rssBefore) / 1e3,
                (rssAfter - rssBefore) * 1e3 / in.size());
    // The whole import as the program runs it: search and parse in workers,
    // conversion to rooms in metres with fresh ids; meanwhile a 1 ms timer
    // shows how long the event loop was ever kept from turning.
    orbilume::infrastructure::DxfBuildingStructureImporter importer(
        std::make_shared<orbilume::core::UuidService>());
    QElapsedTimer tick;
    qint64 longestStall = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat,
                     [&] { longestStall = std::max(longestStall, tick.restart()); });
    QElapsedTimer whole;
    whole.start();
    tick.start();
    heartbeat.start();
    const auto tasks = QCoro::waitFor(importer.identifyImportTasksFromPaths({file}));
    const auto result = QCoro::waitFor(tasks.front()->run());
    heartbeat.stop();
    const double wholeSeconds = whole.nsecsElapsed() / 1e9;
    std::printf("whole import with conversion: %.3f s = %.1f MB/s, %zu rooms; longest "
                "event-loop stall %lld ms\n",
                wholeSeconds, megabytes / wholeSeconds, result.rooms.size(),
                static_cast<long long>(longestStall));
    const double ezdxf = ezdxfSeconds(file);
    if (ezdxf < 0) {
        std::printf("ezdxf: not installed, no comparison\n");
    } else {
        std::printf("ezdxf.readfile: %.3f s; reading is %.1f x faster, the whole import with "
                    "conversion %.1f x\n",
                    ezdxf, ezdxf / seconds, ezdxf / wholeSeconds);
    }
    return 0;
}

/// Counts the longest time the event loop was kept from turning, with a
/// 1 ms timer, from `start` until `stop`.
class StallMeter
{
public:
    StallMeter()
    {
        m_heartbeat.setInterval(1);
        QObject::connect(&m_heartbeat, &QTimer::timeout, &m_heartbeat,
                         [this] { m_longest = std::max(m_longest, m_tick.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_tick.start();
        m_heartbeat.start();
    }
    qint64 stop()
    {
        m_heartbeat.stop();
        return m_longest;
    }

private:
    QTimer m_heartbeat;
    QElapsedTimer m_tick;
    qint64 m_longest = 0;
};

/// Turns the event loop until `done` holds; false after ten minutes.
template<typename Done>
bool turnUntil(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 600'000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// The import as the structures tab runs it, in a window of 1280 x 900: the
/// import process with a picker that answers `file`, its waiting dialogs,
/// then the review page of the read drawing until its room list has been
/// painted; then the floor entry is pressed twice (all rooms unticked, then
/// ticked again), each press until the list has been painted again.
int importFromTheStructurePage(const QString &file)
{
    using namespace orbilume;
    std::shared_ptr<const l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    auto buildings = std::make_shared<test::FakeBuildingRepository>();
    auto picker = std::make_shared<test::FakeFilePicker>();
    picker->openResult = {file};
    auto importer = std::make_shared<infrastructure::DxfBuildingStructureImporter>(
        std::make_shared<core::UuidService>());
    auto holder = std::make_shared<application::BuildingStructureFileImportCubit>(importer, picker,
                                                                                  buildings);

    auto window = std::make_unique<QWidget>();
    window->resize(1280, 900);
    auto *page = new QWidget(window.get());
    page->setGeometry(window->rect());
    auto *column = new QVBoxLayout(page);
    new presentation::QvOverlayHost(window.get());
    window->show();

    // Painted once the room list of the review page has drawn itself.
    struct PaintSpy : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    QAbstractItemView *list = nullptr;
    QElapsedTimer whole;
    auto *process = new presentation::ImportStructureProcess(
        page, holder, texts,
        [&](std::shared_ptr<const domain::ImportResult> result,
            std::shared_ptr<const domain::Building> building) {
            auto review = std::make_shared<application::BuildingStructureCustomizationCubit>(
                buildings, std::move(result), std::move(building));
            auto *reviewPage = new presentation::StructureImportPage(
                review, std::make_shared<application::BuildingStructureUploadCubit>(buildings),
                texts, [] {});
            column->addWidget(reviewPage);
            list = reviewPage->findChild<QAbstractItemView *>(QStringLiteral("FloorStructure"));
            list->viewport()->installEventFilter(&paints);
        });

    StallMeter stalls;
    stalls.start();
    whole.start();
    process->start(QString());
    if (!turnUntil([&] { return list != nullptr && paints.painted; })) {
        return 1;
    }
    const double shownSeconds = whole.nsecsElapsed() / 1e9;
    const qint64 importStall = stalls.stop();
    const int rows = list->model()->rowCount(list->model()->index(0, 0));
    std::printf("from the structure page: review of %d rooms shown after %.3f s; longest "
                "event-loop stall %lld ms\n",
                rows, shownSeconds, static_cast<long long>(importStall));

    // The floor entry ticks or unticks every room.
    stalls.start();
    QElapsedTimer toggles;
    toggles.start();
    for (int press = 0; press < 2; ++press) {
        paints.painted = false;
        const QRect floorRow = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, floorRow.center());
        list->viewport()->update();
        if (!turnUntil([&] { return paints.painted; })) {
            return 1;
        }
    }
    const qint64 toggleStall = stalls.stop();
    std::printf("all rooms unticked and ticked again: %.3f s; longest event-loop stall %lld ms\n",
                toggles.nsecsElapsed() / 1e9, static_cast<long long>(toggleStall));
    // The pages close their holders on the event loop once they are gone.
    window.reset();
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArrayView(argv[1]) == "--page") {
        QApplication app(argc, argv);
        return importFromTheStructurePage(app.arguments().at(2));
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 2 && arguments.at(1) == u"--read") {
        return readFile(arguments.at(2));
    }
    const int rooms = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : 5000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.dxf"));
    {
        const QByteArray plan = orbilume::test::generatePlan(rooms);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(plan) != plan.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    // Fresh processes, whose memory holds nothing of the generation.
    for (const QString &stage : {QStringLiteral("--read"), QStringLiteral("--page")}) {
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedChannels);
        reader.start(QCoreApplication::applicationFilePath(), {stage, file});
        if (!reader.waitForFinished(600'000) || reader.exitCode() != 0) {
            return 1;
        }
    }
    return 0;
}
