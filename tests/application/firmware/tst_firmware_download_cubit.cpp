/*
 * Checks the firmware download holder with the real download service between it and two fakes, one
 * for the local storage and one for the portal. The tests play the portal's part: they publish
 * percentages on a channel and call the stored error callback, and after a flush they read what
 * the holder made of it. A download is started without being awaited, so events must be flushed
 * before its effects are visible.
 */
#include "application/firmware/firmware_download_cubit.h"
#include "core/broadcast_channel.h"
#include "domain/orbilume_system/firmware.h"
#include "domain/orbilume_system/orbilume_firmware_download_service.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::FirmwareAvailability;
using application::FirmwareDownloadState;
using Kind = FirmwareDownloadState::Kind;
using domain::FirmwareEdition;
using domain::FirmwareVersion;

namespace {

/// The portal side: versions per edition, a failing check on request,
/// progress the test publishes and the downloads asked for.
class FakeRemote final : public domain::RemoteFirmwareAdapter
{
public:
    // Edition and callback are stored before a possible throw, so a refused download is counted as
    // well. Otherwise the task ends at once without any progress, and the test alone decides how
    // the download goes on.
    QCoro::Task<> downloadLatestFirmware(FirmwareEdition edition,
                                         std::function<void()> onError) override
    {
        downloads.append(edition);
        lastOnError = std::move(onError);
        if (downloadThrows) {
            throw domain::FirmwareErrorException(domain::FirmwareError::downloadError);
        }
        co_return;
    }
    // One channel serves both editions, so a percentage does not say which download it belongs to.
    core::Stream<int> progress() const override { return percent.stream(); }
    QCoro::Task<FirmwareVersion> getRemoteVersion(FirmwareEdition edition) override
    {
        if (checkThrows) {
            throw std::runtime_error("portal unreachable");
        }
        co_return edition == FirmwareEdition::wifi ? wifi : premium;
    }
    // Only counts. The error callback stays in place, which lets a test have a cancelled download
    // fail afterwards.
    QCoro::Task<> cancelDownload() override
    {
        ++cancels;
        co_return;
    }

    FirmwareVersion wifi;
    FirmwareVersion premium;
    bool checkThrows = false;
    bool downloadThrows = false;
    QList<FirmwareEdition> downloads;
    // Holds the callback of the latest download only, as each new start replaces it.
    std::function<void()> lastOnError;
    int cancels = 0;
    core::BroadcastChannel<int> percent;
};

// An empty text stands for an edition that does not exist on that side. The version table shows it
// as "-".
FirmwareVersion parsed(const QString &text, FirmwareEdition edition)
{
    return text.isEmpty() ? FirmwareVersion::invalid() : FirmwareVersion::parse(text, edition);
}

struct Fixture
{
    Fixture()
        : downloads(std::make_shared<domain::OrbilumeFirmwareDownloadService>(storage, remote))
    {}
    std::shared_ptr<test::FakeLocalFirmwareStorage> storage =
        std::make_shared<test::FakeLocalFirmwareStorage>();
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
    // Has to stay below storage and remote: members are initialised in the order of their
    // declaration, and the constructor builds the service from those two. The holder is also
    // destroyed before them.
    application::FirmwareDownloadCubit downloads;
};

} // namespace

Q_DECLARE_METATYPE(FirmwareAvailability)

// The download holder: the version table per edition, a download's
// progress and end, cancel, retry and delete.
class TstFirmwareDownloadCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionsPerEdition_data()
    {
        QTest::addColumn<QString>("localWifi");
        QTest::addColumn<QString>("remoteWifi");
        QTest::addColumn<QString>("localPremium");
        QTest::addColumn<QString>("remotePremium");
        QTest::addColumn<FirmwareAvailability>("wifi");
        QTest::addColumn<FirmwareAvailability>("premium");
        // The expected values are the local version, the portal's version and whether an update is
        // offered. 1.16.0-rc1 is newer than 1.15.2-rc7, so Wi-Fi gets true. Premium has no version
        // on either side, so there is nothing to offer.
        QTest::newRow("portal newer for Wi-Fi, nothing anywhere for premium")
            << u"1.15.2-rc7"_s << u"1.16.0-rc1"_s << QString() << QString()
            << FirmwareAvailability{u"1.15.2-rc7"_s, u"1.16.0-rc1"_s, true}
            << FirmwareAvailability{u"-"_s, u"-"_s, false};
        // Equal versions offer no update, while a version on the portal with none stored locally
        // does.
        QTest::newRow("no local premium, premium on the portal")
            << u"1.16.0-rc1"_s << u"1.16.0-rc1"_s << QString() << u"1.16.0-rc1"_s
            << FirmwareAvailability{u"1.16.0-rc1"_s, u"1.16.0-rc1"_s, false}
            << FirmwareAvailability{u"-"_s, u"1.16.0-rc1"_s, true};
        // Builds 45 and 44 of the same version are both shown as 1.16.0-rc1, without the build
        // number. An older version on the portal is never offered, for Wi-Fi by its build and for
        // premium by rc1 against rc2.
        QTest::newRow("local build newer than the portal's")
            << u"1.16.0-rc1_45"_s << u"1.16.0-rc1_44"_s << u"3.2.0-rc2"_s << u"3.2.0-rc1"_s
            << FirmwareAvailability{u"1.16.0-rc1"_s, u"1.16.0-rc1"_s, false}
            << FirmwareAvailability{u"3.2.0-rc2"_s, u"3.2.0-rc1"_s, false};
    }

    void versionsPerEdition()
    {
        QFETCH(QString, localWifi);
        QFETCH(QString, remoteWifi);
        QFETCH(QString, localPremium);
        QFETCH(QString, remotePremium);
        QFETCH(FirmwareAvailability, wifi);
        QFETCH(FirmwareAvailability, premium);
        Fixture fixture;
        fixture.storage->wifi.version = parsed(localWifi, FirmwareEdition::wifi);
        fixture.storage->premium.version = parsed(localPremium, FirmwareEdition::premium);
        fixture.remote->wifi = parsed(remoteWifi, FirmwareEdition::wifi);
        fixture.remote->premium = parsed(remotePremium, FirmwareEdition::premium);

        test::runTask(fixture.downloads.getAllAvailableVersions());

        QCOMPARE(fixture.downloads.state().kind, Kind::availableVersions);
        QCOMPARE(fixture.downloads.state().wifi, wifi);
        QCOMPARE(fixture.downloads.state().premium, premium);
    }

    void failedCheckShowsPlaceholders()
    {
        Fixture fixture;
        fixture.remote->checkThrows = true;
        test::runTask(fixture.downloads.getAllAvailableVersions());
        // The whole state is compared, so nothing of a half-finished check may be left in it.
        QVERIFY(fixture.downloads.state() == FirmwareDownloadState::of(Kind::versionCheckFailed));
        QCOMPARE(fixture.downloads.state().wifi, FirmwareAvailability::placeholder());
    }

    void downloadReportsProgressAndEnd()
    {
        Fixture fixture;
        fixture.downloads.downloadLatestPremiumFirmware();
        test::flushEvents();
        QVERIFY(fixture.remote->downloads == QList<FirmwareEdition>{FirmwareEdition::premium});

        // The fake's download task has already ended by now, yet the state is still downloading.
        // The percentages decide, not the end of the task.
        fixture.remote->percent.add(42);
        test::flushEvents();
        QCOMPARE(fixture.downloads.state().kind, Kind::downloading);
        QCOMPARE(fixture.downloads.state().progress, 42);

        // Reaching 100 is what finishes the download. The portal sends no other signal for it.
        fixture.remote->percent.add(100);
        test::flushEvents();
        QCOMPARE(fixture.downloads.state().kind, Kind::downloadFinished);
    }

    void failedDownloadCanBeRepeated_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("error callback") << false;
        QTest::newRow("refused at the start") << true;
    }

    void failedDownloadCanBeRepeated()
    {
        QFETCH(bool, throws);
        Fixture fixture;
        fixture.remote->downloadThrows = throws;
        fixture.downloads.downloadLatestWifiFirmware();
        test::flushEvents();
        // A refused start reports its failure by itself. In the other row the download has begun,
        // and the test has to call the error callback.
        if (!throws) {
            fixture.remote->lastOnError();
            test::flushEvents();
        }
        QCOMPARE(fixture.downloads.state().kind, Kind::downloadOrInstallFailed);

        fixture.remote->downloadThrows = false;
        // The retry is given no edition, so the holder must remember the last one. The fake logs
        // the failed attempt too, hence Wi-Fi twice.
        test::runTask(fixture.downloads.retryLastDownload());
        test::flushEvents();
        QVERIFY(fixture.remote->downloads
                == (QList<FirmwareEdition>{FirmwareEdition::wifi, FirmwareEdition::wifi}));
    }

    void retryBeforeAnyDownloadFails()
    {
        Fixture fixture;
        // With no download before it there is no edition to repeat. The error is kept in the task
        // and thrown again when that is run to its end.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 test::runTask(fixture.downloads.retryLastDownload()));
    }

    void cancelAndDeleteGoBackToTheTable()
    {
        Fixture fixture;
        fixture.downloads.downloadLatestWifiFirmware();
        fixture.remote->percent.add(37);
        test::flushEvents();
        fixture.downloads.cancelDownload();
        test::flushEvents();
        QCOMPARE(fixture.remote->cancels, 1);
        QVERIFY(fixture.downloads.state() == FirmwareDownloadState::of(Kind::initial));
        // The cancelled download failing late used to show "download failed"
        // after Cancel; a failure of the next download still shows.
        fixture.remote->lastOnError();
        // This callback still belongs to the cancelled download, as no new one has replaced it
        // yet.
        test::flushEvents();
        QVERIFY(fixture.downloads.state() == FirmwareDownloadState::of(Kind::initial));
        fixture.downloads.downloadLatestWifiFirmware();
        test::flushEvents();
        // Now it is the callback of the second download, so the same call has to lead to the
        // failed state.
        fixture.remote->lastOnError();
        test::flushEvents();
        QVERIFY(fixture.downloads.state()
                == FirmwareDownloadState::of(Kind::downloadOrInstallFailed));

        // Removes both editions, Wi-Fi first, and then reads the versions again, so the holder
        // ends with a fresh table instead of the failure.
        test::runTask(fixture.downloads.deleteDownloads());
        test::flushEvents();
        QCOMPARE(fixture.storage->deletions, (QStringList{u"wifi"_s, u"premium"_s}));
        QCOMPARE(fixture.downloads.state().kind, Kind::availableVersions);
    }

    void releasedMidDownload()
    {
        auto storage = std::make_shared<test::FakeLocalFirmwareStorage>();
        auto remote = std::make_shared<FakeRemote>();
        auto downloads = std::make_unique<application::FirmwareDownloadCubit>(
            std::make_shared<domain::OrbilumeFirmwareDownloadService>(storage, remote));
        downloads->downloadLatestWifiFirmware();
        // The task is kept in a variable, so the version check is not dropped before the holder is
        // destroyed.
        auto checking = downloads->getAllAvailableVersions();
        downloads.reset();
        // The fake outlives the holder, so progress and a late error arrive for a receiver that is
        // gone.
        remote->percent.add(50);
        remote->lastOnError();
        test::flushEvents();
        // No state is left to compare. Getting here without a crash is the result.
        QVERIFY(true);
    }
};

QTEST_GUILESS_MAIN(TstFirmwareDownloadCubit)
#include "tst_firmware_download_cubit.moc"
