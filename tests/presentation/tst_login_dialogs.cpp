/*
 * Opens the two login dialogs on a fake source of login data and checks what they fill in, send
 * and show. A test prepares the fake first, because the dialogs read from it while opening, and
 * then shows the dialog through open(). From there it plays both sides: keys and clicks lead to
 * logins recorded in the fake, and setState() supplies the gateway's answer. The running dialogs
 * are kept in m_running until cleanup(), which also resets the process-wide inset and theme
 * settings.
 */
#include "l10n/app_localizations.h"
#include "presentation/connection/connect_button.h"
#include "presentation/connection/insert_credentials_dialog.h"
#include "presentation/connection/insert_password_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/support/fake_login_sources.h"
#include "presentation/support/screen_window.h"
#include "presentation/support/screenshot_rows.h"

#include <QTest>
#include <QTextLayout>

using namespace orbilume;
using namespace orbilume::presentation;
using application::OrbilumeConnectionState;
using domain::InputErrorReason;
namespace pt = orbilume::presentation::test;

namespace {

domain::OrbilumeAdvertisement discovered()
{
    return domain::OrbilumeAdvertisement(QStringLiteral("127.0.0.9"), QStringLiteral("QV-4711"),
                                         QStringLiteral("premium"), QStringLiteral("4711"),
                                         QStringLiteral("site-gateway"), domain::Mode::master,
                                         domain::ConfigStep::configFinished);
}

// An unauthorized answer with one reason for each field, where none leaves that field without a
// message. Both parameters have the same type, so swapped arguments would still compile; the
// address comes first.
OrbilumeConnectionState refused(InputErrorReason address, InputErrorReason password)
{
    auto validation = std::make_shared<domain::CredentialsValidation>();
    validation->addressValidation = address;
    validation->passwordValidation = password;
    return OrbilumeConnectionState::unauthorized(validation, 0);
}

// An empty optional means that the field shows no message.
std::optional<QString> errorOf(QvTextInputField *field)
{
    return field->box()->errorText();
}

} // namespace

// The two login dialogs against scripted login sources: what they fill in
// on opening, the message rule, the remember row's layout and closing on
// success.
class TstLoginDialogs : public QObject
{
    Q_OBJECT

public:
    TstLoginDialogs()
        : m_texts(l10n::lookupAppLocalizations(u"en"))
    {}

private:
    // Shows a dialog that the caller has already built and returns the same pointer, so that the
    // test can inspect it. The function given to showQvDialog just hands that pointer on; it
    // creates nothing, so it can supply one dialog only.
    template<typename Dialog>
    Dialog *open(pt::ScreenWindow &window, Dialog *dialog)
    {
        window.show(new QWidget);
        // The result stands for a dialog that is still running. It is kept in a member because
        // this function returns long before the dialog closes.
        m_running.emplace_back(showQvDialog<bool>(window.root.get(), [dialog] { return dialog; }));
        pt::OverlayTestWindow::settle();
        return dialog;
    }

    std::unique_ptr<l10n::AppLocalizations> m_texts;
    // Holds the dialogs started by the current test. The test's window is a local variable, so it
    // is already destroyed when cleanup() drops these.
    std::vector<pt::Started<std::optional<bool>>> m_running;

private Q_SLOTS:
    void cleanup()
    {
        // The handles are dropped before settling, so that whatever this sets off is finished
        // here. The two resets matter because both settings outlive a test: a dark screenshot row
        // would otherwise colour the tests after it.
        m_running.clear();
        pt::OverlayTestWindow::settle();
        Insets::resetForTests();
        ThemeManager::instance().setMode(ThemeMode::light);
    }

    void credentialsDialogOpensClean()
    {
        auto sources = std::make_shared<pt::FakeLoginSources>();
        // The source still carries the refusal of an earlier login. The dialog has to reset it
        // once on opening, and no old message may show.
        sources->setState(refused(InputErrorReason::wrong, InputErrorReason::none));
        sources->lastAddress = QStringLiteral("10.0.0.6");
        sources->stored.insert(QStringLiteral("10.0.0.6"),
                               {QStringLiteral("installer"), QStringLiteral("Remembered#1")});
        pt::ScreenWindow window;
        auto *dialog = open(window, new InsertCredentialsDialog(sources, *m_texts));

        QCOMPARE(sources->resets, 1);
        QCOMPARE(errorOf(dialog->addressField()), std::nullopt);
        QCOMPARE(dialog->addressField()->text(), QStringLiteral("10.0.0.6"));
        QCOMPARE(dialog->addressField()->lineEdit()->selectedText(), QStringLiteral("10.0.0.6"));
        // User name, password and check mark all come from the entry stored under the address that
        // was filled in.
        QCOMPARE(dialog->userNameField()->text(), QStringLiteral("installer"));
        QCOMPARE(dialog->passwordField()->text(), QStringLiteral("Remembered#1"));
        QVERIFY(dialog->rememberCheckBox()->isChecked());

        // Another address without a remembered login keeps the typed user name.
        dialog->userNameField()->setText(QStringLiteral("typed"));
        QTest::keyClicks(dialog->addressField()->lineEdit(), QStringLiteral("10.0.0.7"));
        pt::OverlayTestWindow::settle();
        QCOMPARE(dialog->userNameField()->text(), QStringLiteral("typed"));
        QCOMPARE(dialog->passwordField()->text(), QString());
        QVERIFY(!dialog->rememberCheckBox()->isChecked());
        QVERIFY(!sources->rememberPassword);
    }

    void credentialsDialogShowsTheMessagesAndClosesOnSuccess()
    {
        auto sources = std::make_shared<pt::FakeLoginSources>();
        pt::ScreenWindow window;
        auto *dialog = open(window, new InsertCredentialsDialog(sources, *m_texts));
        QTest::keyClicks(dialog->addressField()->lineEdit(), QStringLiteral("300.1.1.1"));
        dialog->passwordField()->setText(QStringLiteral("Secret#1"));
        // Return in the password field sends the login just as the connect button would.
        QTest::keyClick(dialog->passwordField()->lineEdit(), Qt::Key_Return);
        pt::OverlayTestWindow::settle();
        QCOMPARE(sources->logins.size(), 1u);
        // The dialog passes on even an address with an octet of 300; the message further down
        // comes from the answer and not from a check in the dialog.
        QCOMPARE(sources->logins.front().address, QStringLiteral("300.1.1.1"));
        QVERIFY(sources->savedOptions.isEmpty()); // the dialog leaves the suggestions alone

        sources->setState(refused(InputErrorReason::invalid, InputErrorReason::none));
        pt::OverlayTestWindow::settle();
        QCOMPARE(errorOf(dialog->addressField()),
                 std::optional(QStringLiteral("Invalid IP address")));
        // A refusal leaves the dialog open for another try.
        QCOMPARE(window.host->depth(), 1);

        // The authorized state closes the dialog without a click, which takes the depth from 1 to
        // 0.
        sources->setState(OrbilumeConnectionState::authorized(
            domain::User(domain::Username(QStringLiteral("administrator")), std::nullopt,
                         domain::UserRole::admin),
            std::nullopt));
        pt::OverlayTestWindow::settle();
        QCOMPARE(window.host->depth(), 0);
    }

    void passwordDialog_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("remembered under the serial number") << true;
        QTest::newRow("nothing remembered") << false;
    }

    void passwordDialog()
    {
        QFETCH(bool, remembered);
        auto sources = std::make_shared<pt::FakeLoginSources>();
        // Set before opening and compared again below: opening this dialog must leave the flag
        // alone, even in the row where no login is remembered.
        sources->rememberPassword = true;
        if (remembered) {
            sources->stored.insert(QStringLiteral("QV-4711"),
                                   {QStringLiteral("installer"), QStringLiteral("Remembered#1")});
        }
        pt::ScreenWindow window;
        auto *dialog = open(window, new InsertPasswordDialog(sources, *m_texts, discovered()));

        // Without a stored entry the user name falls back to administrator and the password stays
        // empty.
        QCOMPARE(dialog->userNameField()->text(),
                 remembered ? QStringLiteral("installer") : QStringLiteral("administrator"));
        QCOMPARE(dialog->passwordField()->text(),
                 remembered ? QStringLiteral("Remembered#1") : QString());
        QVERIFY(sources->rememberPassword);

        // In the second row the password is empty, and the login is sent all the same.
        QTest::mouseClick(dialog->connectButton()->button(), Qt::LeftButton);
        pt::OverlayTestWindow::settle();
        QCOMPARE(sources->logins.size(), 1u);
        QCOMPARE(sources->logins.front().address, QStringLiteral("127.0.0.9"));
        QCOMPARE(sources->logins.front().serialNumber, std::optional(QStringLiteral("QV-4711")));

        // An unreachable gateway shows under the user name.
        sources->setState(refused(InputErrorReason::wrong, InputErrorReason::none));
        pt::OverlayTestWindow::settle();
        // A reason set for the address shows under the user name here, while the credentials
        // dialog shows it at its address field.
        QCOMPARE(errorOf(dialog->userNameField()),
                 std::optional(QStringLiteral("Access data (IP or password) not correct")));
    }

    // The subtitle reads as the plain text, but wraps at no width inside the
    // quoted id, however narrow the dialog.
    void theSystemIdNeverBreaksAcrossLines()
    {
        const QString id = QStringLiteral("a4:5e:60:0b:1c:ff");
        const domain::OrbilumeAdvertisement advertisement(
            QStringLiteral("127.0.0.9"), id, QStringLiteral("premium"), QStringLiteral("4711"),
            QStringLiteral("site-gateway"), domain::Mode::master,
            domain::ConfigStep::configFinished);
        auto sources = std::make_shared<pt::FakeLoginSources>();
        pt::ScreenWindow screen(QSize(640, 480));
        open(screen, new InsertPasswordDialog(sources, *m_texts, advertisement));
        auto *label = screen.find<QvLabel>(QStringLiteral("QvDialogSubitle"));
        const QString text = label->text();
        // U+2060 is the word joiner, an invisible character that forbids a line break where it
        // stands. Apart from it the label has to equal the translated text.
        QCOMPARE(QString(text).remove(QChar(0x2060)), m_texts->connection_modal_subtitle(id));

        // First and last character between the quotes, counted in the label's text with its
        // joiners, as that is the text laid out below. In x"ab"y the quotes are at 1 and 4, which
        // gives 2 and 3.
        const int first = int(text.indexOf(u'"') + 1);
        const int last = int(text.lastIndexOf(u'"') - 1);
        // Tries 60, 64, 68 and so on up to the label's present width. Laying the text out by hand
        // allows this without resizing the window.
        for (int width = 60; width <= label->contentsRect().width(); width += 4) {
            QTextLayout layout(text, label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            // createLine() returns an invalid line once the text is used up. The width has to be
            // set before the next line is created, because it decides where that line starts.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
            }
            layout.endLayout();
            // Line numbers grow with the text position, so equal numbers at both ends mean no
            // break in between. The width is printed on failure.
            QVERIFY2(layout.lineForTextPosition(first).lineNumber()
                         == layout.lineForTextPosition(last).lineNumber(),
                     qPrintable(QString::number(width)));
        }
    }

    void refusedCertificateIsAskedAboutAndTheLoginRepeated()
    {
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->refusedCertificate =
            domain::GatewayCertificate{QStringLiteral("127.0.0.9"), QByteArray(32, '\x5a')};
        pt::ScreenWindow window;
        auto *dialog = open(window, new InsertPasswordDialog(sources, *m_texts, discovered()));
        dialog->passwordField()->setText(QStringLiteral("Secret#1"));
        QTest::keyClick(dialog->passwordField()->lineEdit(), Qt::Key_Return);
        // The reasons are the same as for an unreachable gateway. The refused certificate in the
        // sources is what opens the question, as a second dialog above the first.
        sources->setState(refused(InputErrorReason::wrong, InputErrorReason::none));
        pt::OverlayTestWindow::settle();
        QCOMPARE(window.host->depth(), 2);
        QCOMPARE(sources->certificateChecks, QStringList{QStringLiteral("127.0.0.9")});

        QTest::mouseClick(window.find<QWidget>(QStringLiteral("QvDialogConfirm")), Qt::LeftButton);
        pt::OverlayTestWindow::settle();
        QCOMPARE(sources->trusted.size(), 1u);
        // Confirming sends the login again with the same serial number and password, with nothing
        // typed anew. The depth falls from 2 to 1 because the login dialog still waits for the
        // second answer.
        QCOMPARE(sources->logins.size(), 2u);
        QCOMPARE(sources->logins.back().serialNumber, std::optional(QStringLiteral("QV-4711")));
        QCOMPARE(sources->logins.back().password, QStringLiteral("Secret#1"));
        QCOMPARE(window.host->depth(), 1);
    }

    void rememberRowLayout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("inRow");
        QTest::newRow("wide") << QSize(1280, 900) << true;
        QTest::newRow("narrow") << QSize(380, 700) << false;
    }

    void rememberRowLayout()
    {
        QFETCH(QSize, window);
        QFETCH(bool, inRow);
        auto sources = std::make_shared<pt::FakeLoginSources>();
        pt::ScreenWindow screen(window);
        auto *dialog = open(screen, new InsertCredentialsDialog(sources, *m_texts));
        QCOMPARE(dialog->connectInRememberRow(), inRow);
        const QRect button = dialog->connectButton()->geometry();
        const QRect box = dialog->rememberCheckBox()->geometry();
        // The button is below the check box when its top lies past the box's bottom edge, which is
        // expected in the narrow window only. geometry() is relative to the parent, so the
        // comparison needs both widgets in the same one.
        QCOMPARE(button.top() > box.bottom(), !inRow);
    }

    void screenshots_data() { pt::addScreenshotRows(); }

    void screenshots()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, size);
        // Set before the window and the dialog are created, so that they are built in this mode;
        // cleanup() goes back to light.
        ThemeManager::instance().setMode(mode);
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->lastAddress = QStringLiteral("127.0.0.1");
        pt::ScreenWindow window(size);
        open(window, new InsertCredentialsDialog(sources, *m_texts));
        // Set after opening, because the dialog resets the login state as it opens and the message
        // would be missing from the picture.
        sources->setState(refused(InputErrorReason::none, InputErrorReason::wrong));
        // KIT_SCREENSHOT_DIR has to be defined by the build as a string literal, since
        // QStringLiteral takes nothing else.
        QVERIFY(window.saveScreenshot(QStringLiteral(KIT_SCREENSHOT_DIR),
                                      QStringLiteral("connection_manual_dialog")));
    }
};

QTEST_MAIN(TstLoginDialogs)
#include "tst_login_dialogs.moc"
