// Measures the DXF structure import on a generated floor plan: the reading
// speed, the peak memory against the file size and, when python3-ezdxf is
// installed, the time ezdxf.readfile needs for the same file.
//
// dxf_import_bench [rooms]   (default 5000 rooms with 20,000 devices)

#include "infrastructure/structure_import/plan_generator.h"

#include "infrastructure/structure_import/dxf/dxf_parser.h"
#include "infrastructure/structure_import/dxf/group_code_categories.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakRssKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// Seconds that ezdxf.readfile needs for the file, or a negative number when
/// ezdxf is not installed.
double ezdxfSeconds(const QString &file)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rooms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.dxf"));
    qint64 size = 0;
    {
        const QByteArray plan = orbilume::test::generatePlan(rooms);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(plan) != plan.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        size = plan.size();
    }
    const long rssBefore = peakRssKilobytes();
    QElapsedTimer timer;
    timer.start();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return 1;
    }
    using orbilume::infrastructure::DxfParser;
    const auto categories = DxfParser::createCategories(in, {}, 1024);
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    const auto project = DxfParser::parse(categories);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long rssAfter = peakRssKilobytes();
    if (project.rooms.size() != static_cast<size_t>(rooms)) {
        std::fprintf(stderr, "read %zu rooms instead of %d\n", project.rooms.size(), rooms);
        return 1;
    }
    const double megabytes = size / 1e6;
    std::printf("file: %.1f MB, %d rooms, %d devices\n", megabytes, rooms, rooms * 4);
    std::printf("import: %.3f s = %.1f MB/s (reading the pairs %.3f s, rooms %.3f s)\n", seconds,
                megabytes / seconds, readSeconds, seconds - readSeconds);
    std::printf("peak memory growth: %.1f MB = %.2f x the file\n", (rssAfter - rssBefore) / 1e3,
                (rssAfter - rssBefore) * 1e3 / size);
    const double ezdxf = ezdxfSeconds(file);
    if (ezdxf < 0) {
        std::printf("ezdxf: not installed, no comparison\n");
    } else {
        std::printf("ezdxf.readfile: %.3f s; the import is %.1f x faster\n", ezdxf,
                    ezdxf / seconds);
    }
    return 0;
}
