/*
 * Drives the password step and its dialog by key presses and mouse clicks, with fakes in place of
 * the gateway. openStep() builds the whole step and counts its callbacks, while openDialog() shows
 * only the dialog. A confirmed password passes through the user management cubit to
 * FakeUserRepository, which records it and then waits for its gate. A test sets up the fakes,
 * acts, lets the window settle and then reads field errors, route depth and counters. Texts, event
 * bus, clock and the list of running dialogs are shared by all the tests.
 */
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/completer.h"
#include "core/event_bus.h"
#include "domain/domain_error.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/startup/change_password_dialog.h"
#include "presentation/startup/password_update_check.h"
#include "presentation/support/screen_window.h"
#include "presentation/support/screenshot_rows.h"
#include "support/fake_clock.h"

#include <QApplication>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using domain::User;
using domain::UserRole;
namespace pt = orbilume::presentation::test;

namespace {

// Has upper and lower case, a digit and a hyphen in 11 characters, so the dialog accepts it. Tests
// that are not about the password rule use it.
const QString kValid = QStringLiteral("New-Secret1");

/// Answers the password change when the test releases it, or refuses it.
class FakeUserRepository final : public domain::UserRepository
{
public:
    QCoro::Task<core::OrderedSet<User>> findAll() override { co_return {}; }
    QCoro::Task<std::optional<User>> findByName(domain::Username) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<User> create(User user, domain::Password) override { co_return user; }
    QCoro::Task<> delete_(User) override { co_return; }
    // Records the request first, then waits for the gate, and only then throws or returns the
    // user. A test can therefore look at the request while the dialog is still waiting for the
    // answer.
    QCoro::Task<User> updatePassword(User user, domain::Password newPassword,
                                     std::optional<domain::Password> oldPassword) override
    {
        // A missing old password is stored as a null string, which compares equal to an empty one,
        // so the list can't tell the two apart.
        changes.append({newPassword.text(), oldPassword ? oldPassword->text() : QString()});
        auto waiting = gate->wait();
        co_await waiting;
        // Read after the wait, so a test may still set it until the gate opens.
        if (refuse) {
            throw domain::DomainErrorException(domain::DomainError::insufficientRights);
        }
        co_return user;
    }

    QList<QPair<QString, QString>> changes;
    // Starts closed and holds back every password change. Completing it during a request releases
    // that request; completing it beforehand lets a later one through without waiting.
    std::shared_ptr<core::Completer<>> gate = std::make_shared<core::Completer<>>();
    bool refuse = false;
};

// Answers the persistent saving query with a value the test sets, or fails when there is none.
class FakeSessionReader final : public domain::GatewaySessionReader
{
public:
    QCoro::Task<bool> isPersistentSavingEnabled() override
    {
        // The field is read on each call, so a test can make the first check fail and a repeated
        // one succeed.
        if (!persistentSaving) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
        co_return *persistentSaving;
    }
    QCoro::Task<> enablePersistentSaving() override { co_return; }
    std::optional<bool> persistentSaving = false;
};

// The argument has three distinct cases: the default gives a user who logged in with "factory",
// std::nullopt one without a password, and QString() one whose password is empty.
User administrator(std::optional<QString> password = QStringLiteral("factory"))
{
    std::optional<domain::Password> typed;
    if (password) {
        typed.emplace(*password, false);
    }
    return User(domain::Username(QStringLiteral("administrator")), typed, UserRole::admin);
}

User controller()
{
    return User(domain::Username(QStringLiteral("controller")), std::nullopt, UserRole::controller);
}

// A missing field and a field without an error both give std::nullopt, so a test that needs the
// field must check separately that it exists.
std::optional<QString> errorOf(QvTextInputField *field)
{
    return field ? field->box()->errorText() : std::nullopt;
}

// Replaces the content by real key events. The first key overwrites the selection; an empty text
// would send no key at all, so Backspace has to delete the selection instead.
void type(QvTextInputField *field, const QString &text)
{
    field->lineEdit()->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    } else {
        QTest::keyClicks(field->lineEdit(), text);
    }
}

} // namespace

// The password step and the change-password dialog: the password rule as
// the user types, which fields each user sees, and the forced variant that
// closes only once the gateway took the new password.
class TstPasswordUpdateStep : public QObject
{
    Q_OBJECT

public:
    // The tests compare many messages with literal English strings, so the language is fixed here.
    TstPasswordUpdateStep()
        : m_texts(l10n::lookupAppLocalizations(u"en"))
    {}

private:
    // Everything one run of the password step needs, kept together so that a test can change the
    // fakes and read the counters after the step has started.
    struct Step
    {
        std::unique_ptr<pt::ScreenWindow> window;
        std::shared_ptr<FakeUserRepository> users;
        std::shared_ptr<FakeSessionReader> session;
        // Both counters are raised by the callbacks from openStep(). Comparing them with exactly 1
        // also catches a callback that runs twice.
        int finished = 0;
        int disconnects = 0;

        // Null while no password dialog is open, for instance when the step had nothing to ask.
        ChangePasswordDialog *dialog() const
        {
            return window->root->findChild<ChangePasswordDialog *>();
        }
        QvTextInputField *field(const QString &key) const
        {
            return window->find<QvTextInputField>(key);
        }
    };

    /// The password step for `user` on a gateway whose persistent saving
    /// is as given (none: the check fails).
    std::unique_ptr<Step> openStep(User user, std::optional<bool> persistentSaving = false,
                                   QSize size = QSize(1280, 900))
    {
        auto step = std::make_unique<Step>();
        step->window = std::make_unique<pt::ScreenWindow>(size);
        // The window's root owns the messenger. It has to be there before the step runs, since the
        // notice about a changed password appears in this window.
        new QvScaffoldMessenger(step->window->root.get(), m_clock);
        step->users = std::make_shared<FakeUserRepository>();
        step->session = std::make_shared<FakeSessionReader>();
        // Set before the step is shown, because the first check already runs while this function
        // settles.
        step->session->persistentSaving = persistentSaving;
        // The callbacks below keep this plain pointer. It stays valid when the unique_ptr is
        // returned, because the Step itself doesn't move, but the callbacks must not run after the
        // Step is gone.
        Step *raw = step.get();
        StartupEnvironment environment;
        environment.texts = m_texts.get();
        environment.loggedInUser = [user] { return std::optional(user); };
        environment.disconnect = [raw] { ++raw->disconnects; };
        // Each call makes a new cubit over the same fake reader, so a value changed later in the
        // Step reaches it.
        environment.passwordCheck = [raw] {
            return std::make_shared<application::PasswordRequiresUpdateCubit>(raw->session);
        };
        environment.userManagement = [this, raw] {
            return std::make_shared<application::UserManagementCubit>(raw->users, m_bus, m_clock);
        };
        step->window->show(new PasswordUpdateCheck(environment, [raw] { ++raw->finished; }));
        // Lets the first check finish, so the caller finds either an open dialog or a raised
        // `finished` counter.
        pt::OverlayTestWindow::settle();
        return step;
    }

    /// A dialog on its own, with a user management that answers at once.
    ChangePasswordDialog *openDialog(pt::ScreenWindow &window, User user, bool forced)
    {
        auto users = std::make_shared<FakeUserRepository>();
        users->gate->complete();
        auto management = std::make_shared<application::UserManagementCubit>(users, m_bus, m_clock);
        auto *dialog = new ChangePasswordDialog(*m_texts, management, user, forced);
        // An empty page is enough, as the dialog only needs a window to lie over.
        window.show(new QWidget);
        // The dialog is built beforehand, so its pointer can be returned to the test. The holder
        // goes into the member list to outlive this function.
        m_running.emplace_back(showQvDialog<bool>(window.root.get(), [dialog] { return dialog; }));
        pt::OverlayTestWindow::settle();
        return dialog;
    }

    // Declared first and so destroyed last, as the dialogs are given a reference to these texts.
    std::unique_ptr<l10n::AppLocalizations> m_texts;
    core::EventBus m_bus;
    orbilume::test::FakeClock m_clock;
    // Holders of the dialogs from openDialog(); cleanup() empties the list after each test or data
    // row.
    std::vector<pt::Started<std::optional<bool>>> m_running;

private Q_SLOTS:
    void cleanup()
    {
        // The test's own window, a local variable, is already destroyed here; only the holders are
        // left to drop before the shared insets and theme are reset.
        m_running.clear();
        pt::OverlayTestWindow::settle();
        Insets::resetForTests();
        ThemeManager::instance().setMode(ThemeMode::light);
    }

    // An empty message marks a password that must be accepted.
    void newPasswordRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("three characters")
            << QStringLiteral("Ab1") << QStringLiteral("The entered password is too short");
        // Four characters ten times plus one make 41, just above the 40 that the last row accepts.
        QTest::newRow("41 characters") << QStringLiteral("Aa1!").repeated(10) + u'x'
                                       << QStringLiteral("The entered password is too long");
        // Long enough, so the message is about the missing kinds of characters and not about the
        // length.
        QTest::newRow("eight lower-case letters")
            << QStringLiteral("abcdefgh") << m_texts->simple_text_constant_password_invalid();
        // Upper and lower case, digit and special character are all there, so only the trailing
        // blank can be the reason for the refusal.
        QTest::newRow("blank at the end")
            << QStringLiteral("Abcdef1! ") << m_texts->simple_text_constant_password_invalid();
        QTest::newRow("exactly 40 characters") << QStringLiteral("Aa1!").repeated(10) << QString();
    }

    void newPasswordRule()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        pt::ScreenWindow window;
        ChangePasswordDialog *dialog = openDialog(window, administrator(), false);
        // The untouched dialog can't be confirmed, yet it shows no error before the user has
        // typed.
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QCOMPARE(errorOf(dialog->newPasswordField()), std::nullopt);

        type(dialog->newPasswordField(), password);
        // The same text goes into both fields, which rules out a mismatch and leaves the password
        // rule alone to decide.
        type(dialog->repeatPasswordField(), password);

        // No error becomes an empty string here, to match the empty message of the accepted row.
        QCOMPARE(errorOf(dialog->newPasswordField()).value_or(QString()), message);
        QCOMPARE(errorOf(dialog->repeatPasswordField()), std::nullopt);
        // The old password field is on show for this user and stays empty, which doesn't keep the
        // button disabled.
        QCOMPARE(dialog->confirmButton()->isEnabled(), message.isEmpty());
    }

    void changingTheNewPasswordAfterTheRepeatShowsTheMismatch()
    {
        pt::ScreenWindow window;
        ChangePasswordDialog *dialog = openDialog(window, administrator(), false);
        type(dialog->newPasswordField(), kValid);
        type(dialog->repeatPasswordField(), kValid);
        QVERIFY(dialog->confirmButton()->isEnabled());

        // Sent directly because type() would replace the text. The new password becomes
        // "New-Secret1x", still a valid one, so only the difference from the repeat can disable
        // the button.
        QTest::keyClicks(dialog->newPasswordField()->lineEdit(), QStringLiteral("x"));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        // The error belongs to the repeat field, although the other one was edited.
        QCOMPARE(errorOf(dialog->repeatPasswordField()),
                 std::optional(QStringLiteral("The entered passwords do not match.")));
    }

    // The administrator is asked for the old password unless the change is forced and a login
    // password is known. The controller is not asked.
    void oldPasswordField_data()
    {
        QTest::addColumn<User>("user");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("shown");
        QTest::newRow("administrator") << administrator() << false << true;
        // The password from the login can serve as the old one, so there is no need to ask for it
        // again.
        QTest::newRow("forced, logged in with a password") << administrator() << true << false;
        QTest::newRow("forced, no password") << administrator(std::nullopt) << true << true;
        // An empty password counts as none, so the field appears as in the row above.
        QTest::newRow("forced, empty password") << administrator(QString()) << true << true;
        // Not forced and without a known password, yet no field: here the role decides.
        QTest::newRow("controller") << controller() << false << false;
    }

    void oldPasswordField()
    {
        QFETCH(User, user);
        QFETCH(bool, forced);
        QFETCH(bool, shown);
        pt::ScreenWindow window;
        ChangePasswordDialog *dialog = openDialog(window, user, forced);
        // Checks the dialog's accessor and then the window by key, so a field that is hidden from
        // one of them but still built would be noticed.
        QCOMPARE(dialog->oldPasswordField() != nullptr, shown);
        QCOMPARE(window.find<QWidget>(QStringLiteral("ChangeUserOldPasswordTextField")) != nullptr,
                 shown);
    }

    void freshGatewayForcesTheChangeUntilTheGatewayTookIt()
    {
        // The default of openStep(), persistent saving off, together with an administrator is what
        // forces the change.
        auto step = openStep(administrator());
        ChangePasswordDialog *dialog = step->dialog();
        QVERIFY(dialog);
        QCOMPARE(step->window->host->depth(), 1);
        QCOMPARE(step->finished, 0);
        // The keyboard focus is in the first field from the start.
        QCOMPARE(QApplication::focusWidget(), dialog->newPasswordField()->lineEdit());

        // Neither Esc nor a press beside it closes it.
        QTest::keyClick(dialog->newPasswordField()->lineEdit(), Qt::Key_Escape);
        // The point (3, 3) is in the corner of the route, outside the dialog's panel.
        QTest::mouseClick(step->window->host->topRoute(), Qt::LeftButton, {}, {3, 3});
        pt::OverlayTestWindow::settle();
        QCOMPARE(step->window->host->depth(), 1);

        // The keyboard alone: Enter moves on until the entries allow
        // confirming, then confirms.
        dialog->newPasswordField()->lineEdit()->setFocus();
        // Keys go to whichever widget has the focus, not to a named field, so the test fails if
        // Enter doesn't move on.
        QTest::keyClicks(QApplication::focusWidget(), kValid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->repeatPasswordField()->lineEdit());
        QTest::keyClicks(QApplication::focusWidget(), kValid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        pt::OverlayTestWindow::settle();
        QCOMPARE(step->users->changes.size(), 1);
        // No old password was typed: "factory" comes from the logged-in user.
        QCOMPARE(step->users->changes.front(), qMakePair(kValid, QStringLiteral("factory")));
        // Busy while the gateway has not answered.
        QVERIFY(dialog->confirmButton()->isLoading());
        QCOMPARE(step->window->host->depth(), 1);
        QCOMPARE(step->finished, 0);

        // Only now does the gateway answer; before this the dialog had to stay open and `finished`
        // at 0.
        step->users->gate->complete();
        pt::OverlayTestWindow::settle();
        QCOMPARE(step->window->host->depth(), 0);
        QCOMPARE(step->finished, 1);
        // The user is told.
        auto *notice = step->window->find<QWidget>(QStringLiteral("PasswordChangedSnackBar"));
        // Looked up after the dialog has closed, so the notice must outlive it.
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->findChild<QvLabel *>(QStringLiteral("QvSnackBarMessage"))->text(),
                 QStringLiteral("The password has been changed."));
        QCOMPARE(notice->findChild<QvLabel *>(QStringLiteral("QvSnackBarTitle"))->text(),
                 QStringLiteral("Password changed"));
    }

    void refusedChangeKeepsTheDialogOpen()
    {
        // Without a known login password the forced dialog shows the old password field, which
        // this test needs for the error.
        auto step = openStep(administrator(std::nullopt));
        step->users->refuse = true;
        // Opened before the request is made, so the refusal arrives while the window settles after
        // the click.
        step->users->gate->complete();
        ChangePasswordDialog *dialog = step->dialog();
        QVERIFY(dialog && dialog->oldPasswordField());
        type(dialog->oldPasswordField(), QStringLiteral("not it"));
        type(dialog->newPasswordField(), kValid);
        type(dialog->repeatPasswordField(), kValid);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        pt::OverlayTestWindow::settle();

        QCOMPARE(step->window->host->depth(), 1);
        QCOMPARE(step->finished, 0);
        // The fake throws insufficientRights, and the dialog shows it as a wrong old password at
        // that field.
        QCOMPARE(errorOf(dialog->oldPasswordField()),
                 std::optional(QStringLiteral("Incorrect password")));
        // The button is free again, so the user can try once more.
        QVERIFY(dialog->confirmButton()->isEnabled());

        // One more key in the field is enough to remove the error, before any new request.
        QTest::keyClicks(dialog->oldPasswordField()->lineEdit(), QStringLiteral("!"));
        QCOMPARE(errorOf(dialog->oldPasswordField()), std::nullopt);
    }

    // Each row lacks one of the two conditions for a forced change: the first has persistent
    // saving on, the second a user who isn't the administrator.
    void noChangeNeededFinishesWithoutDialog_data()
    {
        QTest::addColumn<User>("user");
        QTest::addColumn<std::optional<bool>>("persistentSaving");
        // Wrapped in std::optional because QTest requires the value to have exactly the type of
        // its column.
        QTest::newRow("gateway in use") << administrator() << std::optional(true);
        QTest::newRow("controller on a fresh gateway") << controller() << std::optional(false);
    }

    void noChangeNeededFinishesWithoutDialog()
    {
        QFETCH(User, user);
        QFETCH(std::optional<bool>, persistentSaving);
        auto step = openStep(user, persistentSaving);
        QCOMPARE(step->window->host->depth(), 0);
        QCOMPARE(step->finished, 1);
    }

    void failedCheckOffersRetryOrLogout_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::newRow("repeat") << true;
        QTest::newRow("logout") << false;
    }

    // The step itself asks: a repeat checks again and goes on, a logout
    // ends the session.
    void failedCheckOffersRetryOrLogout()
    {
        QFETCH(bool, retry);
        // Without a value the fake throws, so the open route is the question about the failed
        // check and not the password dialog.
        auto step = openStep(administrator(), std::nullopt);
        QCOMPARE(step->window->host->depth(), 1);
        QCOMPARE(step->finished, 0);

        // Changed before the click, so a repeated check finds a gateway already in use and
        // finishes without a password dialog. The logout row doesn't depend on it.
        step->session->persistentSaving = true;
        QTest::mouseClick(step->window->find<QWidget>(retry ? QStringLiteral("QvDialogConfirm")
                                                            : QStringLiteral("QvDialogCancel")),
                          Qt::LeftButton);
        pt::OverlayTestWindow::settle();
        QCOMPARE(step->window->host->depth(), 0);
        // Exactly one of the two callbacks runs: a repeat finishes the step, a logout disconnects.
        QCOMPARE(step->finished, retry ? 1 : 0);
        QCOMPARE(step->disconnects, retry ? 0 : 1);
    }

    void screenshots_data() { pt::addScreenshotRows(); }

    void screenshots()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, size);
        // Set before openStep() builds the window, so the widgets start out in the theme of the
        // row.
        ThemeManager::instance().setMode(mode);
        auto step = openStep(administrator(), false, size);
        QVERIFY(step->dialog());
        // Only lower-case letters, so the picture shows the field with its error.
        type(step->dialog()->newPasswordField(), QStringLiteral("secret"));
        QVERIFY(step->window->saveScreenshot(QStringLiteral(KIT_SCREENSHOT_DIR),
                                             QStringLiteral("startup_forced_password")));
    }
};

QTEST_MAIN(TstPasswordUpdateStep)
#include "tst_password_update_step.moc"
