/*
 * Logs in through the connection page, with simulated keys and clicks, to a gateway that runs
 * inside the test, and checks what the user then sees. A test first creates a SessionFixture and
 * then a Screen on top of it; the Screen borrows the fixture's login cubit, so the fixture has to
 * outlive it. After a click the event loop runs until the cubit has left its checking state, and
 * only then are messages, dialogs and stored data compared. The lock-out runs on the fixture's
 * clock, which the test advances by hand. The forced password change uses the same fixture, but
 * shows its own startup check instead of the connection page.
 */
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/session_fixture.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "infrastructure/repositories/rest_gateway_session_reader.h"
#include "infrastructure/rest_api/rest_caller/tls_gateway_certificate_check.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/connect_button.h"
#include "presentation/connection/connection_page.h"
#include "presentation/connection/login_holder_sources.h"
#include "presentation/connection/manual_connection_page_content.h"
#include "presentation/kit/qv_auto_complete_text_field.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/startup/change_password_dialog.h"
#include "presentation/startup/password_update_check.h"
#include "presentation/support/screen_window.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using Kind = application::OrbilumeConnectionState::Kind;
namespace pt = orbilume::presentation::test;

namespace {

/// The program's login sources on a PC with a wired network (the Wi-Fi and
/// discovery holders are not part of these tests).
class WiredLoginSources final : public LoginHolderSources
{
public:
    using LoginHolderSources::LoginHolderSources;

    // The state is a constant, so the stream below can be an empty one: there is no later value to
    // announce.
    application::WifiConnectionState wifiState() const override
    {
        return application::WifiConnectionState::connected({}, false);
    }
    core::Stream<application::WifiConnectionState> wifiStates() const override { return {}; }
    // Screen builds the base class with two null holders, so the discovery calls end here and do
    // not go on to the base class.
    void discoveryStartRequested() override {}
    void stopDiscovery() override {}
};

} // namespace

// The connection page against the program's login holder and a stand-in
// gateway: what a failed login shows, the lock-out on the virtual clock, the
// address suggestions after two logins, and a page released mid-login.
class TstLoginAgainstStandIn : public QObject
{
    Q_OBJECT

public:
    // The language is fixed to English because the tests compare with literal English messages.
    TstLoginAgainstStandIn()
        : m_texts(l10n::lookupAppLocalizations(u"en"))
    {}

private:
    // One connection page in its own window. Tests that need the page gone, or built anew, put the
    // Screen in an inner scope while the fixture lives on. Members are destroyed in reverse order,
    // so the window goes before the sources that its page uses.
    struct Screen
    {
        explicit Screen(orbilume::test::SessionFixture &fixture,
                        const l10n::AppLocalizations &texts)
            : f(fixture)
        {
            // The holder belongs to the fixture; the sources only borrow it.
            auto connection = std::shared_ptr<application::OrbilumeConnectionCubit>(
                f.cubit.get(), [](application::OrbilumeConnectionCubit *) {});
            // The pointer above has a deleter that does nothing, so dropping its last copy leaves
            // the cubit to the fixture; a normal deleter would destroy it a second time. The trust
            // store and the clock are the fixture's own, so what a test changes there also reaches
            // this certificate check.
            sources = std::make_shared<WiredLoginSources>(LoginHolderSources::Holders{
                connection, f.connectionPreferences,
                std::make_shared<application::StoredAutocompletePreferences>(
                    f.connectionPreferences),
                nullptr, nullptr,
                std::make_shared<infrastructure::TlsGatewayCertificateCheck>(f.trustStore,
                                                                             f.clock)});
            page = new ConnectionPage(sources, texts);
            window.show(page);
        }

        ManualConnectionPageContent *form() const { return page->form(); }
        QvTextInputField *address() const
        {
            return window.find<QvTextInputField>(
                QStringLiteral("InsertCredentialsIpAddressInputField"));
        }
        QvButton *connectButton() const { return form()->connectButton()->button(); }
        QStringList options() const
        {
            // The cast is unchecked, so the address field has to be a QvAutoCompleteTextField.
            return static_cast<QvAutoCompleteTextField *>(address())->options();
        }

        /// Types the login into the form and connects; waits for the answer.
        void login(const QString &host, const QString &password)
        {
            // The field can already hold an address, from the last login or from an earlier call,
            // and the typed keys would be mixed into it.
            address()->lineEdit()->clear();
            QTest::keyClicks(address()->lineEdit(), host);
            // Reactions to the new address run now and not after the password has been set.
            pt::OverlayTestWindow::settle();
            form()->passwordField()->setText(password);
            QTest::mouseClick(connectButton(), Qt::LeftButton);
            // The wait ends on any state other than checking, so the helper serves accepted and
            // refused logins alike. It also ends at once if the attempt is refused on the spot. A
            // failing QVERIFY returns from this helper only; the calling test still goes on to its
            // own checks.
            QVERIFY(orbilume::test::runUntil(
                [this] { return f.cubit->state().kind() != Kind::checking; }));
            pt::OverlayTestWindow::settle();
        }
        std::optional<QString> addressMessage() const { return address()->box()->errorText(); }
        std::optional<QString> passwordMessage() const
        {
            return form()->passwordField()->box()->errorText();
        }

        orbilume::test::SessionFixture &f;
        std::shared_ptr<WiredLoginSources> sources;
        pt::ScreenWindow window;
        // Plain pointer to the widget handed to the window; nothing in Screen deletes it.
        ConnectionPage *page;
    };

    std::unique_ptr<l10n::AppLocalizations> m_texts;

private Q_SLOTS:
    // Runs after every test function and data row, so work put off by a destroyed window is done
    // before the next test builds its own.
    void cleanup() { pt::OverlayTestWindow::settle(); }

    void invalidAddress_data()
    {
        QTest::addColumn<QString>("address");
        // With an empty string no key is typed, so the field stays as login() cleared it.
        QTest::newRow("empty") << QString();
        QTest::newRow("octet above 255") << QStringLiteral("300.1.1.1");
    }

    void invalidAddress()
    {
        QFETCH(QString, address);
        orbilume::test::SessionFixture f;
        QVERIFY(f.started);
        Screen screen(f, *m_texts);
        screen.login(address, orbilume::test::kStandInPassword);

        QCOMPARE(screen.addressMessage(), std::optional(QStringLiteral("Invalid IP address")));
        QCOMPARE(screen.passwordMessage(), std::nullopt);
        // The password is the right one, so the address alone decides. An empty request log shows
        // that it was refused before anything went to the gateway.
        QVERIFY(f.standIn->requestLog().empty());
    }

    void wrongPasswordThenLockOut()
    {
        orbilume::test::SessionFixture f;
        QVERIFY(f.started);
        Screen screen(f, *m_texts);
        screen.login(f.host, QStringLiteral("Wrong-pass1"));
        QCOMPARE(screen.passwordMessage(),
                 std::optional(QStringLiteral("User name or password incorrect")));
        // Depth counts the open dialogs: the refusal is shown in the form and opens none.
        QCOMPARE(screen.window.host->depth(), 0);
        QVERIFY(!screen.connectButton()->isLoading());

        // Set only after the first refusal, so the same wrong login gives the plain message first
        // and the blocked one second.
        f.standIn->setLockoutSeconds(2);
        screen.login(f.host, QStringLiteral("Wrong-pass1"));
        QCOMPARE(screen.passwordMessage(),
                 std::optional(QStringLiteral(
                     "Several login attempts have failed. The login is blocked for 2 seconds.")));
        // The button keeps its loading look although the answer has arrived; it lasts as long as
        // the lock-out.
        QVERIFY(screen.connectButton()->isLoading());

        // No real waiting: the lock-out of 2 seconds less the 2 seconds advanced here leaves 0,
        // which frees the button and brings back the plain message.
        f.clock.advance(std::chrono::seconds(2));
        pt::OverlayTestWindow::settle();
        QVERIFY(!screen.connectButton()->isLoading());
        QCOMPARE(screen.passwordMessage(),
                 std::optional(QStringLiteral("User name or password incorrect")));
    }

    void twoLoginsLeaveTheNewestSuggestion()
    {
        orbilume::test::SessionFixture f;
        QVERIFY(f.started);
        const QString unused = orbilume::test::nextStandInHost();
        {
            // The inner scope destroys this page before the second one opens. What the second page
            // knows of the logins therefore comes from the fixture's stored preferences.
            Screen screen(f, *m_texts);
            QSignalSpy session(screen.page, &ConnectionPage::sessionRequested);
            screen.login(f.host, orbilume::test::kStandInPassword);
            QCOMPARE(session.count(), 1);
            f.logout();
            pt::OverlayTestWindow::settle();
            screen.login(unused, orbilume::test::kStandInPassword);
            // The open form keeps the suggestions it was opened with.
            QCOMPARE(screen.options(), (QStringList{QStringLiteral("192.168.42.10"),
                                                    QStringLiteral("192.168.193.1")}));
        }
        Screen reopened(f, *m_texts);
        // Two logins add one entry: the list is the two fixed addresses plus the host of the
        // latest login, and f.host from the first login has no entry of its own.
        QCOMPARE(reopened.options(), (QStringList{QStringLiteral("192.168.42.10"),
                                                  QStringLiteral("192.168.193.1"), unused}));
        QCOMPARE(reopened.address()->text(), unused);
    }

    void freshGatewayForcesANewPasswordUntilTheGatewayTookIt()
    {
        orbilume::test::SessionFixture f(true);
        QVERIFY(f.started);
        f.login();
        QCOMPARE(f.cubit->state().kind(), Kind::authorized);

        // The functions below capture f by reference. The fixture is declared before the
        // environment and the window, so it is destroyed after both.
        StartupEnvironment environment;
        environment.texts = m_texts.get();
        environment.loggedInUser = [&f] { return f.cubit->user(); };
        environment.passwordCheck = [&f] {
            return std::make_shared<application::PasswordRequiresUpdateCubit>(
                std::make_shared<infrastructure::RestGatewaySessionReader>(f.systemApi));
        };
        environment.userManagement = [&f] {
            return std::make_shared<application::UserManagementCubit>(f.users, f.bus, f.clock);
        };
        // Declared before the window because the callback writes to it through a reference for as
        // long as the window's content lives.
        int finished = 0;
        pt::ScreenWindow window;
        window.show(new PasswordUpdateCheck(environment, [&finished] { ++finished; }));
        // The dialog depends on the gateway's answer to the password check, so the test waits for
        // the widget to appear.
        QVERIFY(orbilume::test::runUntil(
            [&window] { return window.root->findChild<ChangePasswordDialog *>() != nullptr; }));

        // Only the two new-password fields of the forced dialog.
        auto *dialog = window.root->findChild<ChangePasswordDialog *>();
        QCOMPARE(window.host->depth(), 1);
        QVERIFY(!dialog->oldPasswordField());
        const QString chosen = QStringLiteral("Chosen-Pass1");
        QTest::keyClicks(dialog->newPasswordField()->lineEdit(), chosen);
        QTest::keyClicks(dialog->repeatPasswordField()->lineEdit(), chosen);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // Open until the gateway answered.
        QCOMPARE(window.host->depth(), 1);
        // Checked right after the click, before the event loop is run again to wait for the
        // answer.
        QCOMPARE(finished, 0);
        QVERIFY(orbilume::test::runUntil([&finished] { return finished == 1; }));
        pt::OverlayTestWindow::settle();
        QCOMPARE(window.host->depth(), 0);

        // The gateway took it: the new password logs in.
        f.logout();
        // The new password is passed explicitly, because login() without arguments uses the
        // fixture's own login data.
        f.login(QStringLiteral("administrator"), chosen);
        QCOMPARE(f.cubit->state().kind(), Kind::authorized);
        f.logout();
    }

    void untrustedCertificateIsShownAndTrustedOnlyOnConfirmation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("trusted") << true;
        QTest::newRow("cancelled") << false;
    }

    void untrustedCertificateIsShownAndTrustedOnlyOnConfirmation()
    {
        QFETCH(bool, confirm);
        orbilume::test::SessionFixture f;
        QVERIFY(f.started);
        // The other tests log in without a question, so the fixture starts with its gateway
        // trusted; removing the entry gives the untrusted case.
        f.trustStore->forget(f.host);
        Screen screen(f, *m_texts);
        QSignalSpy session(screen.page, &ConnectionPage::sessionRequested);
        screen.login(f.host, orbilume::test::kStandInPassword);
        // login() returns once the state has left checking, and the question may open after that,
        // so it needs a wait of its own.
        QVERIFY(orbilume::test::runUntil([&screen] { return screen.window.host->depth() == 1; }));

        // Only the question, no login message under it yet.
        QCOMPARE(screen.addressMessage(), std::nullopt);
        QCOMPARE(screen.passwordMessage(), std::nullopt);
        // The fingerprint as the stand-in prints it when it starts, in two
        // lines of 16 pairs of the fixed-width font; the break replaces the
        // colon between them, so that no line ends in a dangling ":".
        auto *shown = screen.window.find<QvLabel>(QStringLiteral("CertificateFingerprint"));
        QVERIFY(shown);
        const QStringList lines = shown->text().split(u'\n');
        QCOMPARE(lines.size(), 2);
        // A SHA-256 digest has 32 bytes and so 32 pairs, 16 on each line; joining with a colon
        // restores the one that the break replaced.
        QCOMPARE(lines.join(u':'), f.standIn->fingerprint());
        QCOMPARE(lines.front().split(u':').size(), 16);
        QVERIFY(f.standIn->listeningLine().endsWith(QStringLiteral("sha256=")
                                                    + f.standIn->fingerprint()));
        // QFontInfo describes the font really in use, which can differ from the one requested.
        QVERIFY(QFontInfo(shown->style().font()).fixedPitch());
        QVERIFY(shown->effectiveSize(shown->width()) >= 16);
        QTest::mouseClick(screen.window.find<QWidget>(confirm ? QStringLiteral("QvDialogConfirm")
                                                              : QStringLiteral("QvDialogCancel")),
                          Qt::LeftButton);
        if (confirm) {
            // Confirming is enough: the session is requested without a second click on the connect
            // button.
            QVERIFY(orbilume::test::runUntil([&session] { return session.count() == 1; }));
            f.logout();
        } else {
            pt::OverlayTestWindow::settle();
            QCOMPARE(screen.window.host->depth(), 0);
            QCOMPARE(session.count(), 0);
            // The message that was absent while the question was open appears once it has been
            // declined.
            QCOMPARE(screen.addressMessage(),
                     std::optional(m_texts->connection_certificate_not_trusted()));
        }
        // The digest is taken from the certificate itself, so the stored trust is checked
        // independently of the text shown.
        QCOMPARE(f.trustStore->isTrusted(
                     f.host, f.standIn->certificate().digest(QCryptographicHash::Sha256)),
                 confirm);
    }

    void pageReleasedWhileTheLoginIsPending()
    {
        orbilume::test::SessionFixture f;
        QVERIFY(f.started);
        {
            Screen screen(f, *m_texts);
            // The steps of login() are repeated here without its wait, because the page has to go
            // while the state is still checking.
            QTest::keyClicks(screen.address()->lineEdit(), f.host);
            screen.form()->passwordField()->setText(orbilume::test::kStandInPassword);
            QTest::mouseClick(screen.connectButton(), Qt::LeftButton);
            QCOMPARE(f.cubit->state().kind(), Kind::checking);
        }
        // Page, window and sources are gone by now. The cubit lives on in the fixture and
        // completes the login without them.
        QVERIFY(
            orbilume::test::runUntil([&f] { return f.cubit->state().kind() != Kind::checking; }));
        QCOMPARE(f.cubit->state().kind(), Kind::authorized);
        f.logout();
    }
};

// The include below is needed because a class with Q_OBJECT is defined in a .cpp file, so its
// generated code has to be compiled in here.
QTEST_MAIN(TstLoginAgainstStandIn)
#include "tst_login_against_stand_in.moc"
