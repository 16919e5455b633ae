// Measures the acceptance protocol of a generated site (the 1x site: 2,000
// devices, 300 groups, 200 scenes, 40 schedules, six floors with plans),
// side by side in one run:
//   (a) the data collection, logged in to the stand-in gateway,
//   (b) the program's writer: layout in two passes (the page count, then
//       the pages) in turns of the event loop, painting and writing the file,
//   (c) the floor of this toolkit: the same drawing operations (text runs,
//       lines, fills, pictures), recorded beforehand, replayed into the
//       document canvas without any layout,
// with the pages and bytes written, the ratio (b)/(c), the peak memory of
// (b) above what the process held before it, and the longest stall of the
// event loop during (b), and the growth exponent of (a) against its goal.
// Each scale runs in a process of its own, so that no
// earlier document's heap is counted.
//
// protocol_bench [scale...]   (default scales 0.5 1 2 4)
// protocol_bench --scale <s>  (one measured run)

#include "growth_exponent.h"
#include "process_memory.h"
#include "site_generator.h"

#include "app/logged_in_session.h"
#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "domain/documents/acceptance_protocol_creator.h"
#include "domain/documents/acceptance_protocol_data_fetcher.h"
#include "infrastructure/acceptance_protocol/pdf_display_list.h"
#include "infrastructure/acceptance_protocol/pdf_document_canvas.h"
#include "infrastructure/acceptance_protocol/protocol_assets.h"
#include "infrastructure/acceptance_protocol/protocol_context.h"
#include "infrastructure/acceptance_protocol/protocol_document.h"
#include "infrastructure/acceptance_protocol/protocol_version.h"
#include "l10n/app_localizations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cstdio>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;

namespace {

struct Figures
{
    int pages = 0;
    qint64 bytes = 0;
    double collectMs = 0;
    double writeMs = 0;
    double floorMs = 0;
    double peakMegabytes = 0;
    double stallMs = 0;
};

/// The longest gap between two turns of the event loop while it lives.
class StallMeter
{
public:
    StallMeter()
    {
        m_clock.start();
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start();
    }
    double longestMs() const { return std::max(0.0, double(m_longest) / 1e6 - 1.0); }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

/// The writer's result, with the program's event loop running as it does
/// in the program (timers and input between the writer's turns); the test
/// helpers' runTask drains queued calls in bursts, which is no UI.
QString writeInEventLoop(domain::AcceptanceProtocolCreator &writer,
                         domain::AcceptanceProtocolData data,
                         domain::AcceptanceProtocolMetaData entries)
{
    QEventLoop loop;
    QString path;
    std::exception_ptr failure;
    const auto run = [](domain::AcceptanceProtocolCreator *creator,
                        domain::AcceptanceProtocolData document,
                        domain::AcceptanceProtocolMetaData typed, QEventLoop *done,
                        QString *written, std::exception_ptr *error) -> QCoro::Task<> {
        try {
            auto writing = creator->createDocument(std::move(document), std::move(typed));
            *written = co_await writing;
        } catch (...) {
            *error = std::current_exception();
        }
        done->quit();
    };
    auto running = run(&writer, std::move(data), std::move(entries), &loop, &path, &failure);
    if (!running.isReady()) {
        loop.exec();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return path;
}

/// The same document drawn without layout: the recorded operations into the
/// document canvas, then its end (where the fonts are embedded).
double floorMilliseconds(const PdfDisplayList &operations, const QString &path)
{
    const ProtocolAssets assets(ProtocolAssetPaths::programAssets());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    PdfDocumentCanvas canvas(&file, assets.fontFiles(), assets.images(), u"floor"_s);
    operations.replay(canvas);
    canvas.finish();
    return double(timer.nsecsElapsed()) / 1e6;
}

/// The report's drawing operations, recorded by the layout.
PdfDisplayList recordedOperations(const domain::AcceptanceProtocolData &data,
                                  const domain::AcceptanceProtocolMetaData &entries)
{
    const ProtocolAssets assets(ProtocolAssetPaths::programAssets());
    const PdfFonts fonts(assets.families());
    const l10n::AppLocalizationsEn texts;
    const QString version = protocolVersionString(entries.name, QDateTime::currentDateTime());
    const ProtocolContext context{.data = data,
                                  .metaData = entries,
                                  .texts = texts,
                                  .fonts = fonts,
                                  .styles = {},
                                  .appVersion = u"bench"_s,
                                  .versionString = version,
                                  .signatureTimestamp = u"01.01.2026, 12:00"_s};
    const ProtocolPageDecoration pages(fonts, QSizeF(assets.images().logo.size()),
                                       u"Version: "_s + version,
                                       texts.simple_text_constant_acceptance_protocol_disclaimer());
    const std::vector<PdfPageGroup> groups = protocolPageGroups(context);
    PdfFlow counting(fonts, pages, groups);
    while (counting.advance(1000)) {
    }
    PdfDisplayList operations;
    PdfFlow drawing(fonts, pages, groups, &operations, counting.pages());
    while (drawing.advance(1000)) {
    }
    return operations;
}

/// One scale in this process: collection, writer, floor.
int runScale(double scale)
{
    const nlohmann::json generated = bench::generateSite(bench::SiteSize::scaled(scale));
    test::Session session(nlohmann::ordered_json::parse(generated.dump()));
    if (!session.loggedIn()) {
        std::fprintf(stderr, "login to the stand-in failed\n");
        return 1;
    }
    session.preload(std::chrono::minutes(10));

    Figures figures;
    const auto collector = session.get<domain::AcceptanceProtocolDataFetcher>();
    QElapsedTimer timer;
    timer.start();
    test::runTask(collector->fetchData(), nullptr, std::chrono::minutes(10));
    figures.collectMs = double(timer.nsecsElapsed()) / 1e6;
    if (!collector->data()) {
        std::fprintf(stderr, "the collection gave no data\n");
        return 1;
    }
    const domain::AcceptanceProtocolData data = *collector->data();
    const domain::AcceptanceProtocolMetaData entries{.name = u"Bench site"_s,
                                                     .engineer = u"Eva Engineer"_s,
                                                     .accepter = u"Bruno Buyer"_s,
                                                     .comment = QString()};

    const auto writer = session.get<domain::AcceptanceProtocolCreator>();
    const long baseline = bench::resetPeakKilobytes();
    QString path;
    {
        StallMeter stalls;
        timer.restart();
        path = writeInEventLoop(*writer, data, entries);
        figures.writeMs = double(timer.nsecsElapsed()) / 1e6;
        figures.stallMs = stalls.longestMs();
    }
    figures.peakMegabytes = double(bench::statusKilobytes("VmHWM:") - baseline) / 1024.0;
    figures.bytes = QFileInfo(path).size();

    const PdfDisplayList operations = recordedOperations(data, entries);
    figures.pages = operations.pageCount();
    figures.floorMs = floorMilliseconds(operations, session.dir.filePath(u"floor.pdf"_s));
    std::printf("%d %lld %.1f %.1f %.1f %.2f %.1f\n", figures.pages,
                static_cast<long long>(figures.bytes), figures.collectMs, figures.writeMs,
                figures.floorMs, figures.peakMegabytes, figures.stallMs);
    return 0;
}

bool measureScale(double scale, Figures &figures)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {u"--scale"_s, QString::number(scale)});
    if (!run.waitForFinished(20 * 60 * 1000) || run.exitCode() != 0) {
        std::fprintf(stderr, "the run at scale %.2f failed\n", scale);
        return false;
    }
    const QStringList values = QString::fromUtf8(run.readAllStandardOutput()).trimmed().split(u' ');
    if (values.size() != 7) {
        return false;
    }
    figures.pages = values[0].toInt();
    figures.bytes = values[1].toLongLong();
    figures.collectMs = values[2].toDouble();
    figures.writeMs = values[3].toDouble();
    figures.floorMs = values[4].toDouble();
    figures.peakMegabytes = values[5].toDouble();
    figures.stallMs = values[6].toDouble();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == u"--scale"_s) {
        return runScale(arguments.at(1).toDouble());
    }
    std::vector<double> scales;
    for (const QString &argument : arguments) {
        scales.push_back(argument.toDouble());
    }
    if (scales.empty()) {
        scales = {0.5, 1.0, 2.0, 4.0};
    }
    std::printf("%6s %6s %9s %9s %9s %9s %8s %9s %8s %9s\n", "scale", "pages", "bytes", "collect",
                "write", "floor", "w/floor", "peak", "KB/page", "stall");
    std::printf("%6s %6s %9s %9s %9s %9s %8s %9s %8s %9s\n", "", "", "KB", "ms", "ms", "ms", "",
                "MB", "", "ms");
    std::vector<double> collectMs;
    for (const double scale : scales) {
        Figures figures;
        if (!measureScale(scale, figures)) {
            return 1;
        }
        collectMs.push_back(figures.collectMs);
        std::printf("%6.2f %6d %9.1f %9.1f %9.1f %9.1f %8.2f %9.1f %8.1f %9.1f\n", scale,
                    figures.pages, double(figures.bytes) / 1024.0, figures.collectMs,
                    figures.writeMs, figures.floorMs, figures.writeMs / figures.floorMs,
                    figures.peakMegabytes, figures.peakMegabytes * 1024.0 / figures.pages,
                    figures.stallMs);
        std::fflush(stdout);
    }
    if (scales.size() >= 2) {
        const std::size_t last = scales.size() - 1;
        std::printf(
            "growth exponent of collect: %.2f from %gx to %gx, %.2f from %gx to %gx "
            "(goal: at most 1.1)\n",
            bench::growthExponent(scales.front(), collectMs.front(), scales[last], collectMs[last]),
            scales.front(), scales[last],
            bench::growthExponent(scales[last - 1], collectMs[last - 1], scales[last],
                                  collectMs[last]),
            scales[last - 1], scales[last]);
    }
    return 0;
}
