/*
 * Checks the assets the build delivers and the way firmware takes from them to the documents
 * folder. One test reads a default asset bundle directly. The other writes a small program folder
 * of its own, points the environment at it and opens the real main window. A fake Wi-Fi status and
 * a hand-driven clock then lead the shell to the connection route, where the copy has to appear.
 * The registry must be configured before the shell is created from it.
 */
#include "app_test_environment.h"

#include "app/app_shell.h"
#include "app/main_window.h"
#include "core/service_registry.h"
#include "infrastructure/files/asset_bundle.h"
#include "presentation/shell/setup_view.h"
#include "presentation/support/overlay_test_window.h"
#include "support/fake_clock.h"
#include "support/firmware_samples.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The program's assets: what the build puts among them, and the delivered
// firmware reaching the documents folder when the connection page opens.
class TstProgramAssetsStart : public QObject
{
    Q_OBJECT

    test::FakeClock m_clock;

private Q_SLOTS:
    void buildCarriesTheManifestTheChangelogAndTheLicences()
    {
        const infrastructure::AssetBundle assets;
        const QStringList paths = assets.paths();
        QVERIFY(paths.contains(u"assets/hcl/default.json"_s));
        QVERIFY(paths.contains(u"assets/changelog/0.1.0/changelog_en.html"_s));
        QVERIFY(paths.contains(u"assets/changelog/0.1.0/changelog_de.html"_s));
        // The licence page reads the texts one by one.
        QVERIFY(paths.contains(u"assets/licenses/README.txt"_s));
        QVERIFY(paths.contains(u"assets/licenses/Qt6-Base.txt"_s));
        for (const QString &path : paths) {
            QVERIFY2(!assets.load(path).isEmpty(), qPrintable(path));
        }
        const QStringList archives = paths.filter(u"Firmware_Licenses.zip"_s);
        QCOMPARE(archives.size(), 1);
        const QByteArray zip = assets.load(archives.front());
        QVERIFY(zip.startsWith("PK"));
        for (const char *name : {"README.txt", "Qt6-Base.txt", "QCoro.txt", "nlohmann-json.txt",
                                 "libarchive.txt", "ICU.txt", "QtKeychain.txt", "zlib.txt",
                                 "OpenSSL.txt", "Lucide-Icons.txt", "LGPL-3.txt"}) {
            // A zip archive keeps its entry names uncompressed in its headers, so a plain byte
            // search finds them without unpacking anything.
            QVERIFY2(zip.contains(name), name);
        }
    }

    void openingTheConnectionPageCopiesTheDeliveredFirmware()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(u"program"_s);
        const auto files = test::fakeUpdateFiles(u"1.16.0-rc3_45"_s, {2000, 30});
        QString manifest = u"{"_s;
        for (const auto &[name, bytes] : files) {
            manifest += u"\"assets/firmware/wifi/orbilume/%1\":[],"_s.arg(name);
        }
        // Each entry ends in a comma, so the last one goes before the closing brace is added;
        // otherwise the manifest would not be valid JSON.
        manifest.chop(1);
        test::writeFiles(program + u"/assets/firmware/wifi/orbilume"_s, files);
        test::writeFiles(program, {{u"AssetManifest.json"_s, (manifest + u'}').toUtf8()}});

        auto wifi = std::make_shared<test::FakeWifiConnectionRepository>();
        app::EnvironmentOptions environment =
            test::testEnvironment(dir.filePath(u"prefs.ini"_s), &m_clock, wifi);
        environment.assetsFolder = program;
        // Taken now because the environment is moved into the registry's configuration below.
        const QString copy = environment.firmware.folder + u"/firmware/assets"_s;
        core::ServiceRegistry registry;
        test::runTask(app::configureEnvironment(registry, std::move(environment)));
        // Configuring alone copies nothing, so files found later can only come from opening the
        // page.
        QVERIFY(!QDir(copy).exists());

        auto window = std::make_unique<app::MainWindow>();
        presentation::SetupView *view = app::createAppShell(window.get(), registry);
        window->showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        wifi->publish(application::WifiConnectivityStatus::connectedWithoutName());
        m_clock.advance(500ms);
        QVERIFY(test::runUntil(
            [&] { return view->router().routeNames() == QStringList{u"ConnectionRoute"_s}; }));
        // The size and name checks below look only once, so the wait for all three files has to
        // come first.
        QVERIFY(test::runUntil([&] { return QDir(copy).entryList(QDir::Files).size() == 3; }));
        QCOMPARE(QFileInfo(copy + u"/update.zip.part-aa"_s).size(), 2000);
        QVERIFY(QFileInfo::exists(copy + u"/update_1.16.0-rc3_45.json"_s));

        // Destroyed by hand so that what its end leaves in the event loop still runs while
        // registry, clock and temporary folder exist.
        window.reset();
        presentation::test::OverlayTestWindow::settle();
    }
};

QTEST_MAIN(TstProgramAssetsStart)
#include "tst_program_assets_start.moc"
