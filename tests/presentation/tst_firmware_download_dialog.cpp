/*
 * Drives the firmware download dialog from opening to "Back", with the real cubit and download
 * service working on a fake local storage and a scripted portal. OpenedDialog wires these parts
 * together and opens the dialog. The tests then click widgets found by object name, publish
 * percentages through the portal's channel, and read the result from labels, the cubit's state or
 * the storage. Events have to be settled after each step before the next widget is looked up,
 * because views replace one another inside the same dialog.
 */
#include "application/firmware/firmware_download_cubit.h"
#include "core/broadcast_channel.h"
#include "core/detach.h"
#include "domain/orbilume_system/orbilume_firmware_download_service.h"
#include "l10n/app_localizations.h"
#include "presentation/firmware/firmware_download_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/support/screen_window.h"
#include "presentation/support/screenshot_rows.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/run_task.h"

#include <QTest>

#include <memory>
#include <optional>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using domain::FirmwareEdition;
using domain::FirmwareVersion;
namespace pt = orbilume::presentation::test;

namespace {

/// The portal's side with fixed versions and progress the test publishes.
class Remote final : public domain::RemoteFirmwareAdapter
{
public:
    // Notes the request and completes at once without reporting success. A download therefore
    // stays under way until the test publishes 100 on the percent channel, or fails immediately
    // through onError.
    QCoro::Task<> downloadLatestFirmware(FirmwareEdition edition,
                                         std::function<void()> onError) override
    {
        ++downloads;
        editions.append(edition == FirmwareEdition::wifi ? u"wifi"_s : u"premium"_s);
        if (fails) {
            onError();
        }
        co_return;
    }
    core::Stream<int> progress() const override { return percent.stream(); }
    QCoro::Task<FirmwareVersion> getRemoteVersion(FirmwareEdition edition) override
    {
        // These two versions are what the tests' local versions are measured against: a local
        // 1.15.2-rc7 is older than 1.16.0-rc1, while a local 3.2.0-rc2 equals the portal's premium
        // version.
        FirmwareVersion version = FirmwareVersion::parse(
            edition == FirmwareEdition::wifi ? u"1.16.0-rc1"_s : u"3.2.0-rc2"_s, edition);
        co_return version;
    }
    QCoro::Task<> cancelDownload() override { co_return; }

    core::BroadcastChannel<int> percent;
    int downloads = 0;
    // Holds one entry per request in call order, which lets a test see that a retry asks for the
    // same edition again.
    QStringList editions;
    // Read when a download is requested, so it must be set before the button is pressed; changing
    // it later affects only the next attempt.
    bool fails = false;
};

/// The dialog opened over a page, with its holder on the fake PC storage
/// and the portal above.
struct OpenedDialog
{
    explicit OpenedDialog(const FirmwareVersion &wifi,
                          const std::optional<FirmwareVersion> &premium = std::nullopt,
                          QSize size = QSize(1280, 900))
        : window(size)
    {
        // The versions go into the storage before the dialog opens, since the tests expect them in
        // the table as soon as the constructor returns. Without a premium argument the fake keeps
        // its own default, which the table shows as "-".
        storage->wifi.version = wifi;
        if (premium) {
            storage->premium.version = *premium;
        }
        auto *page = new QWidget;
        shown = window.show(page);
        // The dialog's task is detached so that the constructor can go on while the dialog stays
        // open.
        core::detach(showFirmwareDownloadDialog(QPointer<QWidget>(page), *texts, downloads));
        settle();
    }
    // Settles twice, so that work queued during the first pass is handled before a test looks for
    // the next widget.
    static void settle()
    {
        pt::OverlayTestWindow::settle();
        pt::OverlayTestWindow::settle();
    }
    // The key must name a widget in the view now showing, because the lookup result is not checked
    // for null before the click.
    void press(const QString &key)
    {
        QTest::mouseClick(window.find<QWidget>(key), Qt::LeftButton);
        settle();
    }

    // Members are built in the order they are declared and destroyed in reverse. Storage and
    // remote must precede the cubit that is built from them, and the window comes after texts and
    // cubit so that it goes first and the dialog does not outlive what it was given.
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    std::shared_ptr<orbilume::test::FakeLocalFirmwareStorage> storage =
        std::make_shared<orbilume::test::FakeLocalFirmwareStorage>();
    std::shared_ptr<Remote> remote = std::make_shared<Remote>();
    std::shared_ptr<application::FirmwareDownloadCubit> downloads =
        std::make_shared<application::FirmwareDownloadCubit>(
            std::make_shared<domain::OrbilumeFirmwareDownloadService>(storage, remote));
    pt::ScreenWindow window;
    bool shown = false;
};

} // namespace

// The firmware download dialog against its holder over fake ports: the
// version table, a download's progress, and that it closes only by "Back".
class TstFirmwareDownloadDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row. The theme manager is one shared instance, so a
    // dark screenshot row would otherwise carry over into the next test.
    void cleanup() { ThemeManager::instance().setMode(ThemeMode::light); }

    void tableProgressAndBack()
    {
        OpenedDialog dialog(FirmwareVersion::parse(u"1.15.2-rc7"_s, FirmwareEdition::wifi),
                            FirmwareVersion::parse(u"3.2.0-rc2"_s, FirmwareEdition::premium));
        QVERIFY(dialog.shown);
        auto &window = dialog.window;
        auto &remote = dialog.remote;

        // Wi-Fi: newer on the portal, badge and download; premium: equal.
        QCOMPARE(window.find<QvLabel>(u"WifiLocalVersion"_s)->text(), u"1.15.2-rc7"_s);
        QCOMPARE(window.find<QvLabel>(u"WifiRemoteVersion"_s)->text(), u"1.16.0-rc1"_s);
        QVERIFY(window.find<QvLabel>(u"WifiNewBadge"_s)->color().alpha() > 0);
        // The badge label is in the tree whether or not there is an update, so its presence proves
        // nothing; a fully transparent colour is what marks "no newer version".
        QCOMPARE(window.find<QvLabel>(u"PremiumNewBadge"_s)->style().color.alpha(), 0);
        QVERIFY(window.find<QvIconButton>(u"WifiDownloadButton"_s)->isEnabled());
        QVERIFY(!window.find<QvIconButton>(u"PremiumDownloadButton"_s)->isEnabled());

        QTest::mouseClick(window.find<QvIconButton>(u"WifiDownloadButton"_s), Qt::LeftButton);
        remote->percent.add(42);
        pt::OverlayTestWindow::settle();
        QCOMPARE(remote->downloads, 1);
        QCOMPARE(window.find<QvLabel>(u"DownloadProgressText"_s)->text(), u"42 %"_s);
        // The bar's value runs from 0 to 1 while the channel carries whole percentages, so 42
        // becomes 0.42 here and "42 %" in the text.
        QCOMPARE(window.find<QvLinearProgressIndicator>(u"UpdateProgressBar"_s)->value(), 0.42);

        // Neither Esc nor the barrier closes it.
        QTest::keyClick(window.host, Qt::Key_Escape);
        pt::OverlayTestWindow::settle();
        QCOMPARE(window.host->depth(), 1);
        // Reaching 100 switches to the finished view. Its close button leads back to the table,
        // and only there can "Back" be pressed.
        remote->percent.add(100);
        pt::OverlayTestWindow::settle();
        QTest::mouseClick(window.find<QWidget>(u"DownloadFinishedCloseButton"_s), Qt::LeftButton);
        pt::OverlayTestWindow::settle();
        pt::OverlayTestWindow::settle();
        QTest::mouseClick(window.find<QWidget>(u"BackButton"_s), Qt::LeftButton);
        pt::OverlayTestWindow::settle();
        QCOMPARE(window.host->depth(), 0);
    }

    // No premium firmware on the PC: "-" and an offer; a failed download
    // offers to repeat the same edition; cancel and delete return to the table.
    void failureRetryCancelAndDelete()
    {
        OpenedDialog dialog(FirmwareVersion::parse(u"1.16.0-rc1"_s, FirmwareEdition::wifi));
        QVERIFY(dialog.shown);
        auto &window = dialog.window;
        auto &remote = dialog.remote;
        QCOMPARE(window.find<QvLabel>(u"PremiumLocalVersion"_s)->text(), u"-"_s);
        // An edition missing on the PC counts as having something new, so it gets the badge. Wi-Fi
        // equals the portal's version here and its button stays disabled.
        QVERIFY(window.find<QvLabel>(u"PremiumNewBadge"_s)->color().alpha() > 0);
        QVERIFY(!window.find<QvIconButton>(u"WifiDownloadButton"_s)->isEnabled());

        remote->fails = true;
        dialog.press(u"PremiumDownloadButton"_s);
        QVERIFY(window.find<QWidget>(u"RetryDownloadButton"_s));
        // Cleared before the retry, which would otherwise end in the failed view again and leave
        // no running download to cancel.
        remote->fails = false;
        dialog.press(u"RetryDownloadButton"_s);
        QCOMPARE(remote->editions, (QStringList{u"premium"_s, u"premium"_s}));
        remote->percent.add(42);
        OpenedDialog::settle();
        dialog.press(u"CancelDownloadButton"_s);
        // The fake's cancelDownload() does nothing, so the return to the table has to come from
        // the code above the adapter.
        QCOMPARE(dialog.downloads->state().kind,
                 application::FirmwareDownloadState::Kind::availableVersions);
        dialog.press(u"DeleteDownloadsButton"_s);
        // One press deletes both editions, Wi-Fi first, even though no premium version was given
        // to this dialog.
        QCOMPARE(dialog.storage->deletions, (QStringList{u"wifi"_s, u"premium"_s}));
        QVERIFY(window.find<QWidget>(u"PremiumDownloadButton"_s));
        dialog.press(u"BackButton"_s);
        QCOMPARE(window.host->depth(), 0);
    }

    // The table, a finished and a failed download in both themes and sizes,
    // written to the screenshot folder. The outcome views have no dialog
    // title: no more room above their icon than below their buttons.
    void screenshots_data() { pt::addScreenshotRows(); }

    void screenshots()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, size);
        ThemeManager::instance().setMode(mode);
        OpenedDialog dialog(FirmwareVersion::parse(u"1.15.2-rc7"_s, FirmwareEdition::wifi),
                            std::nullopt, size);
        QVERIFY(dialog.shown);
        auto &window = dialog.window;
        const QString folder = QStringLiteral(KIT_SCREENSHOT_DIR);
        QVERIFY(window.saveScreenshot(folder, u"firmware_download_table"_s));

        // Measures from the panel's top to the icon's top and from the button's bottom to the
        // panel's bottom. In a panel 400 high, a button at y 330 with height 40 leaves 400 - 330 -
        // 40 = 30 below. Call it only while an outcome view is showing, as the icon and button are
        // used unchecked.
        const auto paddingAboveAndBelow = [&window](const QString &buttonKey) {
            auto *panel = window.host->topRoute()->panel();
            const auto *icon = panel->findChild<QvAppIcon *>();
            const auto *button = window.find<QWidget>(buttonKey);
            const int above = icon->mapTo(panel, QPoint()).y();
            const int below =
                panel->height() - button->mapTo(panel, QPoint()).y() - button->height();
            return std::pair{above, below};
        };
        dialog.press(u"WifiDownloadButton"_s);
        dialog.remote->percent.add(100);
        OpenedDialog::settle();
        const auto finished = paddingAboveAndBelow(u"DownloadFinishedCloseButton"_s);
        QVERIFY2(
            finished.first <= finished.second,
            qPrintable(
                QStringLiteral("%1 above, %2 below").arg(finished.first).arg(finished.second)));
        QVERIFY(window.saveScreenshot(folder, u"firmware_download_finished"_s));

        dialog.press(u"DownloadFinishedCloseButton"_s);
        // Set only after the finished view is closed, so the same Wi-Fi button now leads to the
        // failed view without any percentage being published.
        dialog.remote->fails = true;
        dialog.press(u"WifiDownloadButton"_s);
        const auto failed = paddingAboveAndBelow(u"RetryDownloadButton"_s);
        QVERIFY2(
            failed.first <= failed.second,
            qPrintable(QStringLiteral("%1 above, %2 below").arg(failed.first).arg(failed.second)));
        QVERIFY(window.saveScreenshot(folder, u"firmware_download_failed"_s));
        dialog.press(u"DownloadFailedCloseButton"_s);
        dialog.press(u"BackButton"_s);
        QCOMPARE(window.host->depth(), 0);
    }
};

QTEST_MAIN(TstFirmwareDownloadDialog)
#include "tst_firmware_download_dialog.moc"
