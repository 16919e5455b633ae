/*
 * Feeds errors, Wi-Fi states and change signals into a fake session and reads back what two page
 * containers, open at the same time, put on the screen. Both pages share the sources, the dialog
 * keeper and the messenger, so an event that reaches both must still lead to one dialog or one
 * snack bar. Results appear through queued work: a test emits, calls settle() and then looks.
 * Lifetimes of snack bars are run down on a fake clock. The split page is tested apart from this,
 * in a window of its own, by measuring its panes.
 */
#include "core/broadcast_channel.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/kit/dialogs/qv_error_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_route.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/page/qv_split_page_container.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/support/fake_page_container_sources.h"
#include "presentation/support/overlay_test_window.h"
#include "support/fake_clock.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace std::chrono_literals;
using domain::CommunicationError;
using domain::ErrorGroup;
using domain::ErrorLevel;
using presentation::test::OverlayTestWindow;
using presentation::test::Started;
using FakeSources = presentation::test::FakePageContainerSources;

namespace {

/// A window with two page containers (as two tabs) over one session.
struct Session
{
    // The messenger is built from the window and the clock, so `ui` and `clock` have to stay
    // declared before it; members are built in that order whatever this list says.
    explicit Session(bool ignoreCommunicationError = false)
        : sources(std::make_shared<FakeSources>())
        , texts(l10n::lookupAppLocalizations(u"en"))
        , messenger(new QvScaffoldMessenger(ui.window.get(), clock))
    {
        for (int i = 0; i < 2; ++i) {
            // Both pages get the same sources and the same `dialogs`. That shared object is what
            // lets the second page know that the session's dialog is already open.
            auto *page = new QvPageContainer({.ignoreCommunicationError = ignoreCommunicationError},
                                             sources, dialogs, *texts, ui.page);
            page->resize(ui.window->size());
            page->show();
        }
        OverlayTestWindow::settle();
    }

    // Empty when no dialog is open, so a comparison with an expected title fails cleanly instead
    // of reading through a null label.
    QString dialogTitle() const
    {
        auto *title = ui.find<QvLabel>(QStringLiteral("QvDialogTitle"));
        return title ? title->text() : QString();
    }
    // Names the kind of the bar on show by its object name; empty when there is none.
    QString snackBar() const
    {
        return messenger->current() ? messenger->current()->objectName() : QString();
    }

    OverlayTestWindow ui;
    orbilume::test::FakeClock clock;
    std::shared_ptr<FakeSources> sources;
    std::unique_ptr<l10n::AppLocalizations> texts;
    QvConnectionErrorDialogs dialogs;
    QvScaffoldMessenger *messenger;
};

} // namespace

// Two page containers over one fake session: the error dialogs (one per
// session, replaced on Wi-Fi changes), the three snack-bar kinds and their
// shared bookkeeping.
class TstQvPageContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The record of shown snack bars is static and outlives a Session. A kind left in it by one
    // test would count as still on show in the next.
    void init() { ShownSnackBars::clear(); }
    void cleanup() { OverlayTestWindow::settle(); }

    void errorDialogsOfASession()
    {
        Session s;
        s.sources->emitError(ErrorLevel::critical, ErrorGroup::communication,
                             CommunicationError::noAnswer);
        OverlayTestWindow::settle();
        // Two pages heard the error, and one dialog is open.
        QCOMPARE(s.ui.host->depth(), 1);
        QCOMPARE(s.dialogTitle(), s.texts->error_dialog_title_no_answer());

        // A second communication error of the session opens nothing.
        s.sources->emitError(ErrorLevel::critical, ErrorGroup::communication,
                             CommunicationError::crashed);
        OverlayTestWindow::settle();
        QCOMPARE(s.ui.host->depth(), 1);
        // The title still belongs to the first error, so the later one did not replace the text
        // either.
        QCOMPARE(s.dialogTitle(), s.texts->error_dialog_title_no_answer());

        // Back on the login network: the network error dialog replaces it, with Reload.
        s.sources->wifi.add({true, QStringLiteral("Site"), true});
        OverlayTestWindow::settle();
        QCOMPARE(s.ui.host->depth(), 1);
        QCOMPARE(s.dialogTitle(), s.texts->page_container_network_error_title());
        QVERIFY(s.ui.find<QvButton>(QStringLiteral("QvErrorDialogReload"))->isEnabled());

        // Another network: Reload is disabled, Logout stays.
        s.sources->wifi.add({true, QStringLiteral("Guest"), false});
        OverlayTestWindow::settle();
        QCOMPARE(s.ui.host->depth(), 1);
        QVERIFY(!s.ui.find<QvButton>(QStringLiteral("QvErrorDialogReload"))->isEnabled());
        auto *logout = s.ui.find<QvButton>(QStringLiteral("QvErrorDialogLogout"));
        QTest::mouseClick(logout, Qt::LeftButton);
        OverlayTestWindow::settle();
        QCOMPARE(s.sources->disconnects, 1);
        // Logout does not close the dialog; the session root does when the connection ends.
        QCOMPARE(s.ui.host->depth(), 1);
        // Closes what the test left open before the Session is torn down.
        s.ui.host->popUntilFirst();
    }

    void errorDialogOpensAfterAnOpenNotice()
    {
        // The refused request that raised the session's error also made the
        // page tell what failed: the installer reads that first, and the
        // error dialog follows once the notice is closed.
        Session s;
        // The dialog is built by a lambda that captures the texts by reference and the notice by
        // value; the texts belong to `s`, which lives to the end of the test.
        const l10n::AppLocalizations &texts = *s.texts;
        const QString notice = QStringLiteral("The light could not be deleted.");
        Started<std::optional<bool>> shown(showQvDialog<bool>(s.ui.page, [&texts, notice] {
            QvAlertDialogOptions options;
            options.title = notice;
            return new QvAlertDialog(texts, options);
        }));
        s.sources->emitError(ErrorLevel::critical, ErrorGroup::communication,
                             CommunicationError::technicalError);
        OverlayTestWindow::settle();
        QCOMPARE(s.ui.host->depth(), 1);
        // Depth 1 alone would not tell the two dialogs apart. The title shows that the notice is
        // still the open one and the error is held back.
        QCOMPARE(s.dialogTitle(), notice);

        QTest::mouseClick(s.ui.find<QWidget>(QStringLiteral("QvDialogConfirm")), Qt::LeftButton);
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        // Again 1, but another dialog: the notice has gone and the waiting error has taken its
        // place. A technical error is shown under the title for unknown errors.
        QCOMPARE(s.ui.host->depth(), 1);
        QCOMPARE(s.dialogTitle(), s.texts->error_dialog_title_unknown_error());
        s.ui.host->popUntilFirst();
    }

    void connectionErrorDoesNotWaitForANotice()
    {
        Session s;
        const l10n::AppLocalizations &texts = *s.texts;
        Started<std::optional<bool>> shown(showQvDialog<bool>(s.ui.page, [&texts] {
            QvAlertDialogOptions options;
            options.title = QStringLiteral("Saved");
            return new QvAlertDialog(texts, options);
        }));
        // Unlike the refused request in the test before, this is a change of network, and it is
        // not held back by the open notice.
        s.sources->wifi.add({true, QStringLiteral("Guest"), false});
        OverlayTestWindow::settle();
        // The network error dialog lies over the notice at once.
        QCOMPARE(s.ui.host->depth(), 2);
        // Checks the top route, since a depth of 2 says nothing about which dialog lies above.
        QVERIFY(s.ui.host->topRoute()->findChild<QvErrorDialog *>() != nullptr);
        s.ui.host->popUntilFirst();
    }

    void foreignConfigurationSnackBar()
    {
        Session s;
        s.sources->emitError(ErrorLevel::warning, ErrorGroup::communication,
                             CommunicationError::foreignConfiguration);
        OverlayTestWindow::settle();
        QCOMPARE(s.snackBar(), QStringLiteral("ErrorSnackBar"));
        // The second page's request was dropped, not queued; a queued one would bring the same bar
        // up again after the first.
        QCOMPARE(s.messenger->queuedCount(), 0);
        QCOMPARE(s.ui.host->depth(), 0);

        // While it is shown, neither notice is requested.
        s.sources->info =
            ConnectedOrbilumeInfo{QStringLiteral("127.0.0.1"), {}, QStringLiteral("3.1")};
        // Both notices now have a reason to appear, and the change signal makes the pages look at
        // them.
        s.sources->plugAndPlayRemoved = true;
        s.sources->changes.add(0);
        OverlayTestWindow::settle();
        QCOMPARE(s.messenger->queuedCount(), 0);

        // Its Reload removes it, dismisses the hint and reconnects.
        QTest::mouseClick(s.ui.find<QWidget>(QStringLiteral("QvSnackBarAction")), Qt::LeftButton);
        OverlayTestWindow::settle();
        // One click gives one reconnect, although two pages are listening.
        QCOMPARE(s.sources->reconnects, 1);
        QVERIFY(s.sources->hintDismissed);
        QVERIFY(!ShownSnackBars::contains(PageSnackBar::error));

        // A dismissed hint shows nothing again.
        s.sources->info.reset();
        s.sources->plugAndPlayRemoved = false;
        s.messenger->removeCurrentSnackBar();
        s.sources->emitError(ErrorLevel::warning, ErrorGroup::communication,
                             CommunicationError::foreignConfiguration);
        OverlayTestWindow::settle();
        // Asks just that the hint is not back; the dismissal recorded in the sources has to
        // outlast a new error of the same kind.
        QVERIFY(s.snackBar() != QStringLiteral("ErrorSnackBar"));
    }

    void foreignConfigurationLastsFiveMinutes()
    {
        Session s;
        s.sources->emitError(ErrorLevel::warning, ErrorGroup::communication,
                             CommunicationError::foreignConfiguration);
        OverlayTestWindow::settle();
        // 299 s and then 1 s make the 300 s of five minutes, with the bar checked on both sides of
        // the limit.
        s.clock.advance(299s);
        QCOMPARE(s.snackBar(), QStringLiteral("ErrorSnackBar"));
        s.clock.advance(1s);
        OverlayTestWindow::settle();
        QCOMPARE(s.snackBar(), QString());
        // Running out counts as a dismissal, just as the click on Reload does.
        QVERIFY(s.sources->hintDismissed);
    }

    // A lost event socket is one closable hint, shown once for both pages,
    // never a dialog; closing it clears the session's hint, not the
    // foreign-configuration flag.
    void eventSocketHint()
    {
        Session s;
        s.sources->emitError(ErrorLevel::warning, ErrorGroup::communication,
                             CommunicationError::eventSocketLost);
        OverlayTestWindow::settle();
        QCOMPARE(s.snackBar(), QStringLiteral("EventSocketSnackBar"));
        QCOMPARE(s.messenger->queuedCount(), 0);
        QCOMPARE(s.ui.host->depth(), 0);
        // Nobody closes the bar here: it runs out after 10 s, far sooner than the five minutes of
        // the foreign-configuration hint.
        s.clock.advance(10s);
        OverlayTestWindow::settle();
        QCOMPARE(s.snackBar(), QString());
        // Counted once, so the page whose request was dropped does not dismiss the hint a second
        // time.
        QCOMPARE(s.sources->socketHintsDismissed, 1);
        QVERIFY(!s.sources->hintDismissed);
    }

    void notices_data()
    {
        QTest::addColumn<bool>("ignoreCommunicationError");
        QTest::newRow("normal page") << false;
        QTest::newRow("page ignoring communication errors") << true;
    }

    void notices()
    {
        QFETCH(bool, ignoreCommunicationError);
        Session s(ignoreCommunicationError);
        // The middle field, the serial number, is left out on purpose: the message must then show
        // a dash, which is checked below.
        s.sources->info =
            ConnectedOrbilumeInfo{QStringLiteral("127.0.0.1"), std::nullopt, QStringLiteral("3.1")};
        // Two signals to two pages make four requests for the same bar.
        s.sources->changes.add(0);
        s.sources->changes.add(0);
        OverlayTestWindow::settle();
        // Requested twice (by two pages, twice each) while shown: shown once.
        QCOMPARE(s.snackBar(), QStringLiteral("ConnectedOrbilumeInfoSnackBar"));
        QCOMPARE(s.messenger->queuedCount(), 0);
        const auto *message =
            s.messenger->current()->findChild<QvLabel *>(QStringLiteral("QvSnackBarMessage"));
        QVERIFY(message->text().contains(s.texts->simple_text_constant_serial_number()
                                         + QStringLiteral(": -")));
        s.clock.advance(5s);
        OverlayTestWindow::settle();
        // After 5 s the bar closes and the information is cleared at its source; otherwise the
        // next change signal would bring it up again.
        QVERIFY(!s.sources->info.has_value());

        s.sources->plugAndPlayRemoved = true;
        s.sources->changes.add(0);
        OverlayTestWindow::settle();
        QCOMPARE(s.snackBar(), QStringLiteral("PlugAndPlayInformationSnackBar"));
        s.clock.advance(10s);
        OverlayTestWindow::settle();
        // The kind must leave the shared record when its bar runs out, or it could not be shown
        // again.
        QVERIFY(!ShownSnackBars::contains(PageSnackBar::plugAndPlay));

        // Errors reach only pages that do not ignore them.
        s.sources->plugAndPlayRemoved = false;
        s.sources->emitError(ErrorLevel::critical, ErrorGroup::communication,
                             CommunicationError::noAnswer);
        // Error and lost Wi-Fi arrive together. A normal page still ends with one dialog, and a
        // page that ignores communication errors with none.
        s.sources->wifi.add({false, {}, false});
        OverlayTestWindow::settle();
        QCOMPARE(s.ui.host->depth(), ignoreCommunicationError ? 0 : 1);
        s.ui.host->popUntilFirst();
    }

    void splitPage_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("gap");
        // The longer side decides: a window wider than it is high gets the 40 pixel gap, the same
        // window turned on its side 24.
        QTest::newRow("landscape: 40 beside the divider") << QSize(1280, 900) << 40;
        QTest::newRow("portrait: 24 beside the divider") << QSize(900, 1280) << 24;
    }

    void splitPage()
    {
        QFETCH(QSize, window);
        QFETCH(int, gap);
        OverlayTestWindow ui(window);
        QvConnectionErrorDialogs dialogs;
        const auto texts = l10n::lookupAppLocalizations(u"en");
        auto *content = new QWidget;
        auto *pane = new QWidget;
        auto *page = new QvSplitPageContainer(
            nullptr, content, pane, std::make_shared<FakeSources>(), dialogs, *texts, ui.page);
        page->resize(window);
        page->show();
        OverlayTestWindow::settle();
        QCOMPARE(QvSplitPane::gap(window), gap);
        // Both panes get half of what the divider and its gaps leave.
        QVERIFY(qAbs(content->width() - pane->width()) <= 1);
        // A gap on either side and a divider one pixel wide: 2 * 40 + 1 = 81 in landscape, 2 * 24
        // + 1 = 49 in portrait. x() is relative to the parent, so this relies on both panes having
        // the same one.
        QCOMPARE(pane->x() - (content->x() + content->width()), 2 * gap + 1);
    }
};

QTEST_MAIN(TstQvPageContainer)
#include "tst_qv_page_container.moc"
