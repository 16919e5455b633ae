/*
 * Checks three things about session errors: which title and message an error yields, how one
 * QvConnectionErrorDialogs object limits the dialogs it opens, and where the error dialog places
 * its buttons. The first and last run from data tables; the dialog limit is one long scenario in
 * which the outcome of a step depends on the steps before it. Localized texts are loaded once and
 * shared by reference with the rows and the dialogs. Dialogs open in an OverlayTestWindow, and a
 * Started object holds the pending result, so a test can ask whether a call has finished. settle()
 * runs between an action and the checks on its result.
 */
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/kit/dialogs/qv_error_dialog.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/support/overlay_test_window.h"
#include "presentation/utils/error_content.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using domain::CommunicationError;
using domain::ErrorGroup;
using domain::ErrorLevel;
using domain::SessionError;
using presentation::test::OverlayTestWindow;
using presentation::test::Started;

// Lets SessionError travel through QVariant, which the data column and QFETCH need. The macro has
// to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(SessionError)

namespace {

// Fixes the level to critical. Leaving out the kind gives std::nullopt, which suits groups other
// than communication and also tests a communication error that carries no kind.
SessionError critical(ErrorGroup group, std::optional<CommunicationError> kind = std::nullopt)
{
    return {ErrorLevel::critical, group, kind};
}

} // namespace

// The title and message of session errors, the error dialog's rules and the
// one-dialog-per-session bookkeeping.
class TstQvErrorDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Later code dereferences m_texts without a check, so it has
    // to be filled here.
    void initTestCase() { m_texts = l10n::lookupAppLocalizations(u"en"); }
    // Runs after each test function and each data row, so pending overlay work does not spill into
    // the next one.
    void cleanup() { OverlayTestWindow::settle(); }

    void errorContent_data()
    {
        using T = l10n::AppLocalizations;
        using Text = QString (T::*)() const;
        QTest::addColumn<SessionError>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const T &t = *m_texts;
        // Takes the texts as pointers to member functions of the localizations. A nullptr stands
        // for an expected empty string, so expected and actual wording come from the same table
        // and a reworded text breaks no row.
        auto row = [&t](const char *name, SessionError error, Text title, Text message) {
            QTest::newRow(name) << error << (title ? (t.*title)() : QString())
                                << (message ? (t.*message)() : QString());
        };
        // The level outranks group and kind: the same group and kind at critical level, in the
        // next row, do have a title and a message.
        row("level none shows nothing",
            {ErrorLevel::none, ErrorGroup::communication, CommunicationError::crashed}, nullptr,
            nullptr);
        row("crashed", critical(ErrorGroup::communication, CommunicationError::crashed),
            &T::error_dialog_title_orbilume_crashed, &T::error_dialog_info_unknown_error);
        row("no answer", critical(ErrorGroup::communication, CommunicationError::noAnswer),
            &T::error_dialog_title_no_answer, &T::error_dialog_info_no_answer);
        // Shares both texts with noAnswer; the user sees no difference between the two kinds.
        row("not found", critical(ErrorGroup::communication, CommunicationError::notFound),
            &T::error_dialog_title_no_answer, &T::error_dialog_info_no_answer);
        row("invalid answer",
            critical(ErrorGroup::communication, CommunicationError::invalidAnswer),
            &T::error_dialog_title_answer_incorrect, &T::error_dialog_info_configuration_incorrect);
        row("missing information",
            critical(ErrorGroup::communication, CommunicationError::missingInformation),
            &T::error_dialog_title_request_argument_incorrect,
            &T::error_dialog_info_request_incorrect);
        row("bad request", critical(ErrorGroup::communication, CommunicationError::badRequest),
            &T::error_dialog_title_request_incorrect, &T::error_dialog_info_request_incorrect);
        row("configuration forbidden",
            critical(ErrorGroup::communication, CommunicationError::configurationForbidden),
            &T::error_dialog_title_configuration_incorrect,
            &T::error_dialog_info_configuration_incorrect);
        // The one row at warning level. It takes the snackbar texts, so an error need not be
        // critical to have a title and a message.
        row("foreign configuration (warning)",
            {ErrorLevel::warning, ErrorGroup::communication,
             CommunicationError::foreignConfiguration},
            &T::error_snackbar_title_foreign_configuration,
            &T::error_snackbar_info_orbilume_foreign_configuration);
        row("another kind", critical(ErrorGroup::communication, CommunicationError::technicalError),
            &T::error_dialog_title_unknown_error, &T::error_dialog_info_unknown_error);
        // Without a kind the title is still the unknown-error one, but the message is empty,
        // unlike the row above, where a kind is present.
        row("communication without a kind", critical(ErrorGroup::communication),
            &T::error_dialog_title_unknown_error, nullptr);
        row("connection", critical(ErrorGroup::connection), &T::page_container_network_error_title,
            &T::page_container_network_error_message);
        row("firmware", critical(ErrorGroup::firmware), &T::error_dialog_title_unknown_error,
            nullptr);
        row("unknown", critical(ErrorGroup::unknown), &T::error_dialog_title_unknown_error,
            nullptr);
        // Even at critical level, group none yields neither title nor message.
        row("group none", critical(ErrorGroup::none), nullptr, nullptr);
    }

    void errorContent()
    {
        QFETCH(SessionError, error);
        // QTEST compares with the named column of the current row, so these names must match those
        // given to addColumn.
        QTEST(ErrorContent::getErrorTitle(error, *m_texts), "title");
        QTEST(ErrorContent::getErrorMessage(error, *m_texts), "message");
    }

    // Sends four requests to a single QvConnectionErrorDialogs object. Their order matters, since
    // the object remembers what it has already shown.
    void oneDialogPerSession()
    {
        OverlayTestWindow ui;
        QvConnectionErrorDialogs dialogs;
        const auto &texts = *m_texts;
        // Returns a factory, so the dialog and its buttons are created only when the factory is
        // run. The error is captured by value because the factory outlives the parameter of this
        // call; the texts outlive both.
        auto builder = [&texts](SessionError error) {
            return [&texts, error] {
                return new QvErrorDialog(texts, error, new QvTonalButton(QStringLiteral("Logout")),
                                         new QvTonalButton(QStringLiteral("Reload")));
            };
        };
        const SessionError noAnswer =
            critical(ErrorGroup::communication, CommunicationError::noAnswer);
        Started<std::optional<bool>> first(
            dialogs.showConnectionErrorDialog<bool>(ui.page, builder(noAnswer), noAnswer.group));
        QCOMPARE(ui.host->depth(), 1);
        // The host's depth counts what is on screen, openDialogs() what the object believes is
        // open. Both are checked so that they cannot drift apart.
        QCOMPARE(dialogs.openDialogs(), 1);

        // Neither Esc nor the barrier leaves it.
        ui.pressEscape();
        ui.pressBarrier();
        OverlayTestWindow::settle();
        QCOMPARE(ui.host->depth(), 1);

        // A second communication error opens nothing.
        Started<std::optional<bool>> second(
            dialogs.showConnectionErrorDialog<bool>(ui.page, builder(noAnswer), noAnswer.group));
        OverlayTestWindow::settle();
        // The refused call finishes at once instead of staying pending behind the dialog already
        // open.
        QVERIFY(second.done());
        QCOMPARE(ui.host->depth(), 1);

        // A Wi-Fi change replaces it by the network error dialog.
        const SessionError network = critical(ErrorGroup::connection);
        Started<std::optional<bool>> third(
            dialogs.showConnectionErrorDialog<bool>(ui.page, builder(network), network.group));
        OverlayTestWindow::settle();
        // The replaced dialog's call completes too, so whoever waits on it is not left hanging.
        // The depth stays 1 rather than growing to 2.
        QVERIFY(first.done());
        QCOMPARE(ui.host->depth(), 1);
        QCOMPARE(dialogs.openDialogs(), 1);
        QCOMPARE(ui.find<QvLabel>(QStringLiteral("QvDialogTitle"))->text(),
                 m_texts->page_container_network_error_title());

        // Closed, later communication errors still open nothing.
        ui.host->popUntilFirst();
        OverlayTestWindow::settle();
        QCOMPARE(dialogs.openDialogs(), 0);
        // No dialog is open now, yet the call is refused, so the refusal rests on what the object
        // remembers and not on its count of open dialogs.
        Started<std::optional<bool>> fourth(
            dialogs.showConnectionErrorDialog<bool>(ui.page, builder(noAnswer), noAnswer.group));
        OverlayTestWindow::settle();
        QVERIFY(fourth.done());
        QCOMPARE(ui.host->depth(), 0);
    }

    void errorDialogButtons_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("withReload");
        // Tells whether reload sits below logout. The last row has no reload button, so its value
        // is not compared there.
        QTest::addColumn<bool>("stacked");
        QTest::newRow("desktop: logout left, reload right") << QSize(1280, 900) << true << false;
        QTest::newRow("phone: stacked at the right") << QSize(500, 800) << true << true;
        QTest::newRow("without reload: logout alone at the right")
            << QSize(1280, 900) << false << false;
    }

    // Opens the dialog through plain QvDialogs, free of the one-per-session rule, and compares
    // button positions within the panel.
    void errorDialogButtons()
    {
        QFETCH(QSize, window);
        QFETCH(bool, withReload);
        QFETCH(bool, stacked);
        OverlayTestWindow ui(window);
        auto *logout = new QvTonalButton(QStringLiteral("Logout"), [] {});
        auto *reload = withReload ? new QvTonalButton(QStringLiteral("Reload")) : nullptr;
        const auto &texts = *m_texts;
        QvDialogs dialogs;
        Started<std::optional<bool>> shown(dialogs.show<bool>(ui.page, [&] {
            return new QvErrorDialog(texts, critical(ErrorGroup::connection), logout, reload);
        }));
        OverlayTestWindow::settle();
        const QWidget *panel = ui.topPanel();
        // mapTo() needs the panel to be an ancestor of the button, so positions are read only
        // after the dialog is shown and settled.
        const QRect logoutBox(logout->mapTo(panel, QPoint()), logout->size());
        if (!withReload) {
            QVERIFY(logoutBox.center().x() > panel->width() / 2);
        } else {
            const QRect reloadBox(reload->mapTo(panel, QPoint()), reload->size());
            // True when reload starts below the last row of logout, which is expected at 500
            // pixels wide but not at 1280.
            QCOMPARE(reloadBox.top() > logoutBox.bottom(), stacked);
            QVERIFY(reloadBox.right() > panel->width() / 2);
            // Side by side, logout ends in the left half; stacked, it reaches into the right half
            // like reload.
            QCOMPARE(logoutBox.right() > panel->width() / 2, stacked);
        }
        // Closes the dialog while the window and the locals its factory refers to still exist.
        ui.host->popUntilFirst();
    }

private:
    // Owns the texts for the whole run; rows and dialogs only borrow them.
    std::unique_ptr<l10n::AppLocalizations> m_texts;
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(TstQvErrorDialogs)
#include "tst_qv_error_dialogs.moc"
