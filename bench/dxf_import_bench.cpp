// Measures the DXF structure import on a generated floor plan: the reading
// speed, the peak memory against the file size and, when python3-ezdxf is
// installed (scripts/setup installs it), the time ezdxf.readfile needs for
// the same file against the reading and against the whole import.
//
// dxf_import_bench [rooms]   (default 5000 rooms with 20,000 devices)

#include "infrastructure/structure_import/plan_generator.h"

#include "infrastructure/structure_import/dxf/dxf_parser.h"
#include "infrastructure/structure_import/dxf/group_code_categories.h"
#include "infrastructure/structure_import/dxf_building_structure_importer.h"

#include "core/uuid_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoro/QCoroTask>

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

} // namespace

int main(int argc, char **argv)
{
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
    // A fresh process, whose memory holds nothing of the generation.
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedChannels);
    reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), file});
    if (!reader.waitForFinished(600'000)) {
        return 1;
    }
    return reader.exitCode();
}
