/*
 * Builds small asset folders on disk and runs the real changelog and licence adapters over them,
 * with fakes standing in for platform, preferences and share sheet. Assets writes the files and a
 * manifest naming them, and its bundle() feeds an adapter, which a state holder then drives. The
 * tests run the holder's tasks to their end and compare its states, the stored preference, the
 * written archive and the recorded shares. The temporary folders have to outlive the holder that
 * reads from them.
 */
#include "application/changelog/changelog_cubit.h"
#include "application/firmware/firmware_licenses_cubit.h"
#include "application/platform_interfaces/preference_keys.h"
#include "infrastructure/files/asset_changelog_adapter.h"
#include "infrastructure/files/data_asset_firmware_licenses_adapter.h"
#include "support/platform/fake_platform_info.h"
#include "support/platform/fake_preferences.h"
#include "support/platform/fake_share.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::Changelog;
using application::ChangelogCubit;
using application::ChangelogState;
using infrastructure::AssetBundle;

namespace {

/// A program's assets in a temporary folder: the files with their
/// contents, all named in the manifest in the given order.
struct Assets
{
    explicit Assets(const QList<std::pair<QString, QByteArray>> &files)
    {
        // The ordered JSON type keeps the keys as inserted. The plain one would sort them by path,
        // and a test could no longer offer pages in a mixed order.
        nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
        for (const auto &[path, bytes] : files) {
            // The braces make a list of one, so an entry reads "a/b.html": ["a/b.html"].
            manifest[path.toStdString()] = {path.toStdString()};
            write(path, bytes);
        }
        write(u"AssetManifest.json"_s, QByteArray::fromStdString(manifest.dump()));
    }
    void write(const QString &path, const QByteArray &bytes) const
    {
        const QString file = dir.filePath(path);
        // QFile creates no folders, so the nested path, such as assets/changelog/1.9.0, has to
        // exist before the file is opened.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    AssetBundle bundle() const { return AssetBundle(dir.path()); }

    // Removes the folder when it is destroyed, so a bundle is of use only while its Assets lives.
    QTemporaryDir dir;
};

/// The licence holder over `files` as the program's assets, writing to a
/// documents folder of its own and sharing through a recording share.
struct Licences
{
    explicit Licences(const QList<std::pair<QString, QByteArray>> &files)
        : assets(files)
    {}

    // The order of the members matters: the holder's initialiser uses the three before it, and on
    // destruction the holder goes first, while both folders still exist.
    Assets assets;
    QTemporaryDir documents;
    std::shared_ptr<test::FakeShare> share = std::make_shared<test::FakeShare>();
    application::FirmwareLicensesCubit holder{
        std::make_shared<infrastructure::DataAssetFirmwareLicensesAdapter>(assets.bundle(),
                                                                           documents.path()),
        share};
};

// Unsorted on purpose of the checks: 1.9.0 stands before 1.10.0, which a comparison as text would
// also put first, and the last entry ends in de.html but lies outside the changelog folder.
const QList<std::pair<QString, QByteArray>> kPages{
    {u"assets/changelog/1.9.0/changelog_de.html"_s, "neun"},
    {u"assets/changelog/1.10.0/changelog_de.html"_s, "zehn"},
    {u"assets/changelog/1.9.0/changelog_en.html"_s, "nine"},
    {u"assets/changelog/1.2.0/changelog_de.html"_s, "zwei"},
    {u"assets/images/de.html"_s, "not a changelog"},
};

} // namespace

// The release notes and the licence archive delivered among the program's
// assets, read through their state holders.
class TstProgramAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changelogListsTheLanguagesPagesNewestFirst_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("versions");
        const QStringList german{u"1.10.0"_s, u"1.9.0"_s, u"1.2.0"_s};
        QTest::newRow("de_DE") << u"de_DE"_s << german;
        QTest::newRow("de without region") << u"de"_s << german;
        // The region plays no part: en_GB finds changelog_en.html, which exists for 1.9.0 alone.
        QTest::newRow("en_GB") << u"en_GB"_s << QStringList{u"1.9.0"_s};
        // A language without pages gives an empty list, neither an error nor the pages of another
        // language.
        QTest::newRow("no page for cs") << u"cs_CZ"_s << QStringList();
    }

    void changelogListsTheLanguagesPagesNewestFirst()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, versions);
        Assets assets(kPages);
        ChangelogCubit holder(
            std::make_shared<infrastructure::AssetChangelogAdapter>(assets.bundle(), locale),
            std::make_shared<test::FakePlatformInfo>(), std::make_shared<test::FakePreferences>());
        QVERIFY(holder.state().isInitial());
        // Recording has to begin before load(), or the loading state would be missed.
        test::StreamRecorder<ChangelogState> states(holder.stream());
        test::runTask(holder.load());
        test::flushEvents();

        QCOMPARE(states.values().size(), std::size_t(2));
        QVERIFY(states.values().front() == ChangelogState::loading());
        QVERIFY(!holder.state().isInitial() && !holder.state().isLoading());
        QStringList loaded;
        for (const Changelog &page : *holder.state().changelogs()) {
            loaded.append(page.version);
            // The slash after the version makes the match exact: without it, a version "1.1" would
            // pass for a page under 1.10.0.
            QVERIFY(page.asset.startsWith(u"assets/changelog/"_s + page.version + u'/'));
            QVERIFY(QFile::exists(assets.dir.filePath(page.asset)));
        }
        QCOMPARE(loaded, versions);
    }

    void unreadableManifestLeavesTheLoadRunning()
    {
        QTemporaryDir empty;
        ChangelogCubit holder(std::make_shared<infrastructure::AssetChangelogAdapter>(
                                  AssetBundle(empty.path()), u"en"_s),
                              std::make_shared<test::FakePlatformInfo>(),
                              std::make_shared<test::FakePreferences>());
        // The folder holds no AssetManifest.json. The error reaches the caller of load(), and the
        // holder publishes no state for it.
        QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(holder.load()));
        QVERIFY(holder.state() == ChangelogState::loading());
    }

    // Shown once for each program version: the version is remembered only
    // after the dialog was shown.
    void changelogIsShownOncePerVersion()
    {
        Assets assets(kPages);
        auto platform = std::make_shared<test::FakePlatformInfo>();
        auto preferences = std::make_shared<test::FakePreferences>();
        ChangelogCubit holder(
            std::make_shared<infrastructure::AssetChangelogAdapter>(assets.bundle(), u"en"_s),
            platform, preferences);
        const QString key = application::PreferenceKeys::changelogLastLaunchedVersion;

        QVERIFY(test::runTask(holder.shouldShowChangelog()));
        // Asked a second time to show that the question itself stores nothing; didShowChangelog()
        // does.
        QVERIFY(test::runTask(holder.shouldShowChangelog()));
        test::runTask(holder.didShowChangelog());
        QCOMPARE(preferences->values.value(key).toString(), platform->version);
        QVERIFY(!test::runTask(holder.shouldShowChangelog()));

        // The holder shares this object and so sees the new version. No page in kPages belongs to
        // 1.3.0, so the answer does not hang on there being one.
        platform->version = u"1.3.0"_s;
        QVERIFY(test::runTask(holder.shouldShowChangelog()));
    }

    // Each share writes the delivered archive again, replacing what the
    // user's folder holds under its name, and offers that one file.
    void licenceArchiveIsWrittenAndSharedEachTime()
    {
        Licences licences({{u"assets/licenses/Orbilume_Firmware_Licenses.zip"_s, "archive"}});
        // The names are bound to the members themselves, not to copies, so share->shared shows
        // what the holder shared.
        auto &[assets, documents, share, holder] = licences;
        const QString target = documents.filePath(u"Orbilume_Firmware_Licenses.zip"_s);

        test::runTask(holder.shareFirmwareLicensesFile(QRect(1, 2, 3, 4)));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadWrite));
        QCOMPARE(written.readAll(), QByteArray("archive"));
        // After readAll() the position is at the end, so this appends. The file is now longer than
        // the archive, and a second export that did not truncate it would leave a tail behind.
        written.write(" changed by the user");
        written.close();

        test::runTask(holder.shareFirmwareLicensesFile(std::nullopt));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("archive"));
        QCOMPARE(share->shared, (std::vector<QStringList>{{target}, {target}}));
    }

    void withoutLicenceArchiveNothingIsShared()
    {
        // A file in the licence folder is not enough: the archive itself is looked for.
        Licences licences({{u"assets/licenses/readme.txt"_s, "text"}});
        auto &[assets, documents, share, holder] = licences;
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 test::runTask(holder.shareFirmwareLicensesFile(std::nullopt)));
        QVERIFY(share->shared.empty());
        // The failure comes before anything is written, so no empty or partial archive stays in
        // the folder.
        QVERIFY(QDir(documents.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstProgramAssets)
#include "tst_program_assets.moc"
