/*
 * Drives the connection page through real key and mouse events and scripts the answers of its
 * login sources. Most tests follow one path: prepare a FakeLoginSources, open a Screen on it,
 * change the sources' state, settle, then read the fields, the connect button or the window's
 * dialog depth. What the page reads while it is built, such as the last address, has to be set
 * before `open`. States set later reach the page by notification and need a settle before they are
 * checked. Theme and insets are shared by the whole process, so `cleanup` restores them after each
 * row.
 */
#include "domain/orbilume_system/credentials.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/connect_button.h"
#include "presentation/connection/connection_page.h"
#include "presentation/connection/connection_page_menu.h"
#include "presentation/connection/manual_connection_page_content.h"
#include "presentation/kit/qv_auto_complete_text_field.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/support/fake_login_sources.h"
#include "presentation/support/screen_window.h"
#include "presentation/support/screenshot_rows.h"
#include "support/log_capture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using application::OrbilumeConnectionState;
using domain::CredentialsValidation;
using domain::InputErrorReason;
namespace pt = orbilume::presentation::test;

namespace {

// Sets the two reasons directly, without running the address rule, so a row can pose a result such
// as "gateway not found" that a real check of the text would not give.
std::shared_ptr<const CredentialsValidation> validation(InputErrorReason address,
                                                        InputErrorReason password)
{
    auto result = std::make_shared<CredentialsValidation>();
    result->addressValidation = address;
    result->passwordValidation = password;
    return result;
}

/// The validation the login holder makes of a typed address and user name.
std::shared_ptr<const CredentialsValidation> checked(const QString &address)
{
    // Runs the real rule with a valid user name, so a failure can come from the address alone.
    return std::make_shared<CredentialsValidation>(
        CredentialsValidation::check(address, QStringLiteral("administrator")));
}

// Takes the address field as well as the password field. Nullopt means that no message is shown.
std::optional<QString> errorOf(QvTextInputField *field)
{
    return field->box()->errorText();
}

/// The window with the keyboard focus on `widget` and with no focus at all.
std::pair<QImage, QImage> focusedAndPlain(QWidget *window, QWidget *widget)
{
    // The focus is given with the Tab reason, as a keyboard user would give it. Each change is
    // settled before the grab, so the image shows its result.
    widget->setFocus(Qt::TabFocusReason);
    pt::OverlayTestWindow::settle();
    const QImage focused = window->grab().toImage();
    widget->clearFocus();
    pt::OverlayTestWindow::settle();
    return {focused, window->grab().toImage()};
}

// Looks for a visible label whose whole text equals `text`; a part of a longer label does not
// count. Visibility is judged relative to the window, so a label inside a hidden part of the page
// is not found.
bool showsText(const QWidget *root, const QString &text)
{
    const auto labels = root->findChildren<QvLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&](const QvLabel *label) {
        return label->isVisibleTo(root->window()) && label->text() == text;
    });
}

} // namespace

// The connection page and its login form against scripted login sources:
// the message rule, the busy connect button, the remembered logins and the
// address suggestions, the network hint; and screenshots of the page.
class TstConnectionPage : public QObject
{
    Q_OBJECT

public:
    // The texts are made once for the whole class. Each page receives them by reference and is
    // gone before this object is.
    TstConnectionPage()
        : m_texts(l10n::lookupAppLocalizations(u"en"))
    {}

private:
    // One opened page with its sources and window. Members are destroyed in reverse order, so the
    // window goes before this struct lets go of the sources. `page` is a plain pointer that the
    // struct does not delete.
    struct Screen
    {
        std::shared_ptr<pt::FakeLoginSources> sources;
        std::unique_ptr<pt::ScreenWindow> window;
        ConnectionPage *page;

        ManualConnectionPageContent *form() const { return page->form(); }
        QvAutoCompleteTextField *address() const
        {
            return window->find<QvAutoCompleteTextField>(
                QStringLiteral("InsertCredentialsIpAddressInputField"));
        }
        QvButton *connectButton() const { return form()->connectButton()->button(); }
    };

    // Opens the page in a window of its own. Without `sources` it gets a fresh default set, so
    // tests share no login state. Pass a prepared set when the page has to find something on
    // opening.
    Screen open(std::shared_ptr<pt::FakeLoginSources> sources = nullptr,
                QSize size = QSize(1280, 900))
    {
        if (!sources) {
            sources = std::make_shared<pt::FakeLoginSources>();
        }
        // The page is filled in afterwards, because the window must exist before a page can be
        // shown in it.
        Screen screen{sources, std::make_unique<pt::ScreenWindow>(size), nullptr};
        screen.page = new ConnectionPage(sources, *m_texts);
        screen.window->show(screen.page);
        return screen;
    }

    std::unique_ptr<l10n::AppLocalizations> m_texts;

private Q_SLOTS:
    void cleanup()
    {
        // Settling comes first, so that widgets left from the test finish under the insets and
        // theme they were shown with. The two resets then keep a dark or resized row from
        // colouring the next one.
        pt::OverlayTestWindow::settle();
        Insets::resetForTests();
        ThemeManager::instance().setMode(ThemeMode::light);
    }

    // The menu offers the entries whose screens exist, in order, each
    // closing the menu before it acts; a list left empty is not shown.
    void menuEntries()
    {
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        QStringList calls;
        // Logs every call in one list together with the actions, which makes the order of closing
        // and acting visible.
        const auto close = [&calls] { calls << QStringLiteral("close"); };
        const auto lists = connectionPageMenuLists(
            {.connectManually = [&calls] { calls << QStringLiteral("manual"); },
             .openImportPreview = [&calls] { calls << QStringLiteral("preview"); },
             .openQuickguide = [&calls] { calls << QStringLiteral("guide"); },
             .openImprint = [&calls] { calls << QStringLiteral("imprint"); }},
            close, *texts);
        QStringList keys;
        for (const QvContextMenuList &list : lists) {
            keys << list.title;
            for (const QvContextMenuEntryInformation &entry : list.entries) {
                // Key and label are joined as "key=label", so a single list comparison covers
                // titles, entries, wording and order.
                keys << entry.key + QLatin1Char('=') + entry.label;
                // Taps each entry in turn; the log must then show one "close" directly before each
                // action.
                entry.onTap();
            }
        }
        QCOMPARE(keys, (QStringList{QStringLiteral("Settings"),
                                    QStringLiteral("ManualConnectButton=Connect manually"),
                                    QStringLiteral("FloorplanPreviewButton=Building plan preview"),
                                    QStringLiteral("Information"),
                                    QStringLiteral("Quickguide=Quick Guide"),
                                    QStringLiteral("ImprintButton=Imprint and data protection")}));
        QCOMPARE(calls, (QStringList{QStringLiteral("close"), QStringLiteral("manual"),
                                     QStringLiteral("close"), QStringLiteral("preview"),
                                     QStringLiteral("close"), QStringLiteral("guide"),
                                     QStringLiteral("close"), QStringLiteral("imprint")}));

        // The quick guide and imprint are not named and so are empty as well. Only the manual
        // connection is left: one list with one entry, and no "Information" heading.
        const auto withoutPreview = connectionPageMenuLists(
            {.connectManually = [] {}, .openImportPreview = {}}, close, *texts);
        QCOMPARE(withoutPreview.size(), std::size_t(1));
        QCOMPARE(withoutPreview.front().entries.size(), std::size_t(1));
        QVERIFY(connectionPageMenuLists({}, close, *texts).empty());
    }

    // Each row gives a state and what the page makes of it. An empty message column means that no
    // message may appear under that field; `busy` is the loading state of the connect button.
    void messages_data()
    {
        QTest::addColumn<OrbilumeConnectionState>("state");
        QTest::addColumn<QString>("addressMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<bool>("busy");
        const QString invalidIp = QStringLiteral("Invalid IP address");
        // Uses the real address check: an empty text fails it and so does an octet of 300, and
        // both give the same message.
        QTest::newRow("empty address") << OrbilumeConnectionState::unauthorized(checked({}), 0)
                                       << invalidIp << QString() << false;
        QTest::newRow("octet above 255")
            << OrbilumeConnectionState::unauthorized(checked(QStringLiteral("300.1.1.1")), 0)
            << invalidIp << QString() << false;
        QTest::newRow("gateway not found")
            << OrbilumeConnectionState::unauthorized(
                   validation(InputErrorReason::wrong, InputErrorReason::none), 0)
            << QStringLiteral("Access data (IP or password) not correct") << QString() << false;
        QTest::newRow("wrong password")
            << OrbilumeConnectionState::unauthorized(
                   validation(InputErrorReason::none, InputErrorReason::wrong), 0)
            << QString() << QStringLiteral("User name or password incorrect") << false;
        // The second argument is the number of seconds left. With 2 the message names them and the
        // button stays busy; with 0, as in the row above, the same validation gives the plain
        // message and a free button.
        QTest::newRow("lock-out")
            << OrbilumeConnectionState::unauthorized(
                   validation(InputErrorReason::none, InputErrorReason::wrong), 2)
            << QString()
            << QStringLiteral(
                   "Several login attempts have failed. The login is blocked for 2 seconds.")
            << true;
        QTest::newRow("update running") << OrbilumeConnectionState::notAllowed() << QString()
                                        << QStringLiteral("Update is being performed. Please "
                                                          "try again later.")
                                        << false;
        QTest::newRow("connection error")
            << OrbilumeConnectionState::error(domain::ConnectionError::unknown) << QString()
            << QStringLiteral("Unknown error") << false;
        // A check under way shows up in the button alone, without a message.
        QTest::newRow("checking") << OrbilumeConnectionState::checking() << QString() << QString()
                                  << true;
    }

    void messages()
    {
        QFETCH(OrbilumeConnectionState, state);
        QFETCH(QString, addressMessage);
        QFETCH(QString, passwordMessage);
        QFETCH(bool, busy);
        const Screen screen = open();

        // Set after opening, so this tests that the page follows a change and not just what it
        // reads at the start.
        screen.sources->setState(state);
        pt::OverlayTestWindow::settle();

        // No message and an empty one are treated alike, to match the empty columns of the data.
        QCOMPARE(errorOf(screen.address()).value_or(QString()), addressMessage);
        QCOMPARE(errorOf(screen.form()->passwordField()).value_or(QString()), passwordMessage);
        QCOMPARE(screen.connectButton()->isLoading(), busy);
        QCOMPARE(screen.window->host->depth(), 0); // a failed login opens no dialog
    }

    // Plays the end of a lock-out as two states with the same validation and 2, then 0 seconds
    // left. The button must come back, and the message must fall back to the plain one instead of
    // vanishing.
    void lockOutEndsWithTheButtonActive()
    {
        const Screen screen = open();
        screen.sources->setState(OrbilumeConnectionState::unauthorized(
            validation(InputErrorReason::none, InputErrorReason::wrong), 2));
        pt::OverlayTestWindow::settle();
        QVERIFY(screen.connectButton()->isLoading());
        QVERIFY(!screen.connectButton()->isEnabled());

        screen.sources->setState(OrbilumeConnectionState::unauthorized(
            validation(InputErrorReason::none, InputErrorReason::wrong), 0));
        pt::OverlayTestWindow::settle();
        QVERIFY(!screen.connectButton()->isLoading());
        QVERIFY(screen.connectButton()->isEnabled());
        QCOMPARE(errorOf(screen.form()->passwordField()),
                 std::optional(QStringLiteral("User name or password incorrect")));
    }

    void connectSendsTheTypedLogin_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("connect button") << false;
        QTest::newRow("Enter in the password field") << true;
    }

    void connectSendsTheTypedLogin()
    {
        QFETCH(bool, byEnter);
        const Screen screen = open();
        QTest::keyClicks(screen.address()->lineEdit(), QStringLiteral("127.0.0.7"));
        // setText replaces the user name the form is filled with; typing would add to it.
        screen.form()->userNameField()->setText(QStringLiteral("controller"));
        QTest::keyClicks(screen.form()->passwordField()->lineEdit(), QStringLiteral("Secret#1"));
        pt::OverlayTestWindow::settle();

        if (byEnter) {
            QTest::keyClick(screen.form()->passwordField()->lineEdit(), Qt::Key_Return);
        } else {
            QTest::mouseClick(screen.connectButton(), Qt::LeftButton);
        }
        pt::OverlayTestWindow::settle();

        // One click or one Return sends exactly one login.
        QCOMPARE(screen.sources->logins.size(), 1u);
        const auto &login = screen.sources->logins.front();
        QCOMPARE(login.address, QStringLiteral("127.0.0.7"));
        QCOMPARE(login.userName, QStringLiteral("controller"));
        QCOMPARE(login.password, QStringLiteral("Secret#1"));
        // An address typed by hand brings no serial number with it.
        QCOMPARE(login.serialNumber, std::nullopt);
        // The address is stored as an option although no state ever reported a successful login in
        // this test.
        QCOMPARE(screen.sources->savedOptions, QStringList{QStringLiteral("127.0.0.7")});
    }

    // The field must offer the stored list completely and in its order, with the option appended
    // here at the end.
    void suggestionsAreTheStoredOptions()
    {
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->options.options.append(QStringLiteral("10.0.0.6"));
        const Screen screen = open(sources);

        QCOMPARE(screen.address()->options(),
                 (QStringList{QStringLiteral("192.168.42.10"), QStringLiteral("192.168.193.1"),
                              QStringLiteral("10.0.0.6")}));
    }

    void fillsFromTheRememberedLogin()
    {
        auto sources = std::make_shared<pt::FakeLoginSources>();
        // Two things have to be there before the page opens: the last address, which fills the
        // first field, and a login stored under that same address, which fills the rest.
        sources->lastAddress = QStringLiteral("10.0.0.6");
        sources->stored.insert(QStringLiteral("10.0.0.6"),
                               {QStringLiteral("installer"), QStringLiteral("Remembered#1")});
        const Screen screen = open(sources);

        QCOMPARE(screen.address()->text(), QStringLiteral("10.0.0.6"));
        QCOMPARE(screen.form()->userNameField()->text(), QStringLiteral("installer"));
        QCOMPARE(screen.form()->passwordField()->text(), QStringLiteral("Remembered#1"));
        // Finding a remembered password also ticks the box and tells the sources to go on
        // remembering it.
        QVERIFY(screen.form()->rememberCheckBox()->isChecked());
        QVERIFY(sources->rememberPassword);

        // A typed address without a remembered login resets user and password.
        QTest::keyClick(screen.address()->lineEdit(), Qt::Key_Backspace);
        // Backspace took the last digit, and nothing is stored under the shortened address. The
        // form therefore goes back to the default user, an empty password and a cleared box.
        pt::OverlayTestWindow::settle();
        QCOMPARE(screen.form()->userNameField()->text(), QStringLiteral("administrator"));
        QCOMPARE(screen.form()->passwordField()->text(), QString());
        QVERIFY(!screen.form()->rememberCheckBox()->isChecked());
        QVERIFY(!sources->rememberPassword);

        // The user's own click reaches the sources as well, not just the changes the form makes by
        // itself.
        QTest::mouseClick(screen.form()->rememberCheckBox(), Qt::LeftButton);
        QVERIFY(sources->rememberPassword);
    }

    // Goes through three network states on one open page. A lost network takes away the form and
    // stops discovery; a new one brings the form back.
    void networkDecidesWhatTheBodyShows()
    {
        const Screen screen = open();
        QVERIFY(screen.page->showsForm());
        // With a known network the page shows its name.
        QVERIFY(showsText(screen.page, QStringLiteral("Site office")));
        QVERIFY(screen.sources->discoveryRunning);

        screen.sources->setWifi(application::WifiConnectionState::notConnected());
        pt::OverlayTestWindow::settle();
        QVERIFY(!screen.page->showsForm());
        QVERIFY(!screen.sources->discoveryRunning);
        QVERIFY(showsText(screen.page, QStringLiteral("Please connect to a network.")));

        // Connected, but without a name: the page falls back to a general text instead of an empty
        // one.
        screen.sources->setWifi(application::WifiConnectionState::connected({}, false));
        pt::OverlayTestWindow::settle();
        QVERIFY(screen.page->showsForm());
        QVERIFY(showsText(screen.page, QStringLiteral("Network connected")));
    }

    // Discovery starts whenever the page gains focus, as when it shows
    // again after the page above it went, whatever the network reported.
    void focusGainedStartsDiscovery()
    {
        auto sources = std::make_shared<pt::FakeLoginSources>();
        // Discovery must start even though the network is unknown and the form is not shown.
        sources->setWifi(application::WifiConnectionState::unknown());
        const Screen screen = open(sources);
        QVERIFY(sources->discoveryRunning);

        // The flag is cleared by hand, so that a true value afterwards can come only from the
        // page. Hiding must leave it alone, showing must set it again.
        sources->discoveryRunning = false;
        screen.page->hide();
        QVERIFY(!sources->discoveryRunning);
        screen.page->show();
        QVERIFY(sources->discoveryRunning);
    }

    // While the network state is unknown the page leaves the form out, just as it does without a
    // network.
    void noNetworkHintBeforeTheFirstReport()
    {
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->setWifi(application::WifiConnectionState::unknown());
        const Screen screen = open(sources);
        QVERIFY(!screen.page->showsForm());
    }

    void loginSuccessAsksForTheSession()
    {
        const Screen screen = open();
        // The spy has to be connected before the state changes, since it records only signals sent
        // after its creation.
        QSignalSpy session(screen.page, &ConnectionPage::sessionRequested);
        screen.sources->setState(OrbilumeConnectionState::authorized(
            domain::User(domain::Username(QStringLiteral("administrator")), std::nullopt,
                         domain::UserRole::admin),
            std::nullopt));
        pt::OverlayTestWindow::settle();
        // Exactly one request: a second signal for the same login would ask for the session twice.
        QCOMPARE(session.count(), 1);
    }

    void releasedWhileALookupIsPending()
    {
        // Declared first, so it is still listening when the page has been destroyed and the held
        // look-up is finished.
        orbilume::test::LogCapture log;
        auto sources = std::make_shared<pt::FakeLoginSources>();
        // Keeps every look-up open until `release` is completed, so the page can be destroyed in
        // the middle of one.
        sources->holdLookups = true;
        sources->lastAddress = QStringLiteral("10.0.0.6");
        sources->stored.insert(QStringLiteral("10.0.0.6"),
                               {QStringLiteral("installer"), QStringLiteral("Remembered#1")});
        {
            // The inner block ends the life of page and window, while `sources` outside it keeps
            // the pending look-up alive.
            const Screen screen = open(sources);
            QTest::keyClicks(screen.address()->lineEdit(), QStringLiteral("1"));
            pt::OverlayTestWindow::settle();
        }
        // The look-up comes back with no page left to fill. Continuing into the destroyed page is
        // what this test is there to catch.
        sources->release->complete();
        pt::OverlayTestWindow::settle();
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }

    // Two rules for the suggestion list: it opens when the user types, not by focus or a click,
    // and it gets in the way of no press on another field.
    void suggestionsWaitForTheUserAndNeverKeepAPressMeantForThePassword()
    {
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->lastAddress = QStringLiteral("127.0.0.1");
        const Screen screen = open(sources);
        // The address field has the focus when the page opens, the list stays closed.
        QVERIFY(screen.address()->lineEdit()->hasFocus());
        QVERIFY(!screen.address()->suggestionsShown());

        // A press on the password field takes the typing there.
        QTest::mouseClick(screen.form()->passwordField()->lineEdit(), Qt::LeftButton);
        // The keys go to whatever has the focus, not to the password field by name. If the press
        // had not moved the focus, the text would land in the address and the checks below would
        // fail.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Secret#1"));
        QCOMPARE(screen.form()->passwordField()->text(), QStringLiteral("Secret#1"));
        QCOMPARE(screen.address()->text(), QStringLiteral("127.0.0.1"));
        QVERIFY(screen.form()->passwordField()->isObscured());

        // Typing opens it right under the address box; a resize closes it.
        QTest::mouseClick(screen.address()->lineEdit(), Qt::LeftButton);
        QVERIFY(!screen.address()->suggestionsShown());
        QTest::keyClick(screen.address()->lineEdit(), Qt::Key_Backspace);
        // Checked without settling: the list opens within the key press itself.
        QVERIFY(screen.address()->suggestionsShown());
        const QRect box = screen.address()->box()->boxRect();
        // QRect's bottom is the last row inside the rectangle, so one pixel is added to land
        // directly beneath it: a box with top 0 and height 40 has its bottom at 39, and the list
        // starts at 40. The box is mapped to the window's root because the list is placed in those
        // coordinates.
        QCOMPARE(screen.address()->suggestions()->geometry().topLeft(),
                 screen.address()->box()->mapTo(screen.window->root.get(),
                                                box.bottomLeft() + QPoint(0, 1)));
        // A resize moves the address box, so an open list would be left hanging in the old place.
        screen.window->root->resize(900, 700);
        pt::OverlayTestWindow::settle();
        QVERIFY(!screen.address()->suggestionsShown());
    }

    // All rows end the login with the same "wrong address" state. They differ in whether the
    // sources report a refused certificate and in how the user answers, which shows what replaces
    // the login's own message.
    void certificateQuestionInsteadOfTheLoginMessage_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("trust");
        QTest::addColumn<QString>("addressMessage");
        QTest::newRow("certificate fine, gateway not found")
            << false << false << QStringLiteral("Access data (IP or password) not correct");
        QTest::newRow("refused certificate trusted") << true << true << QString();
        QTest::newRow("refused certificate not trusted")
            << true << false
            << QStringLiteral("The certificate of the OrbiLume system was not trusted: no "
                              "connection was made.");
    }

    void certificateQuestionInsteadOfTheLoginMessage()
    {
        QFETCH(bool, refused);
        QFETCH(bool, trust);
        QFETCH(QString, addressMessage);
        const Screen screen = open();
        if (refused) {
            // Must be set before the failed state arrives, since the page then has to choose
            // between the question and the message. SHA-256 gives a fingerprint of the proper 32
            // bytes.
            screen.sources->refusedCertificate = domain::GatewayCertificate{
                QStringLiteral("127.0.0.9"),
                QCryptographicHash::hash("stand-in", QCryptographicHash::Sha256)};
        }
        QTest::keyClicks(screen.address()->lineEdit(), QStringLiteral("127.0.0.9"));
        QTest::mouseClick(screen.connectButton(), Qt::LeftButton);
        screen.sources->setState(OrbilumeConnectionState::unauthorized(
            validation(InputErrorReason::wrong, InputErrorReason::none), 0));
        pt::OverlayTestWindow::settle();
        // One dialog for a refused certificate, none for an ordinary failure.
        QCOMPARE(screen.window->host->depth(), refused ? 1 : 0);
        if (refused) {
            // Only the question: the login's own message is not shown under it.
            QCOMPARE(errorOf(screen.address()), std::nullopt);
            // Confirm trusts the certificate, Cancel does not. Either answer has to close the
            // question.
            QTest::mouseClick(screen.window->find<QWidget>(trust
                                                               ? QStringLiteral("QvDialogConfirm")
                                                               : QStringLiteral("QvDialogCancel")),
                              Qt::LeftButton);
            pt::OverlayTestWindow::settle();
            QCOMPARE(screen.window->host->depth(), 0);
        }
        // After trusting, the field is clear because a new login is under way; after refusing, it
        // says why there was no connection.
        QCOMPARE(errorOf(screen.address()).value_or(QString()), addressMessage);
        QCOMPARE(errorOf(screen.form()->passwordField()), std::nullopt);
        // Trusting sends the same login again.
        QCOMPARE(screen.sources->logins.size(), trust ? 2u : 1u);
    }

    // The question lies on the window's host and can outlive the page that asked it. Answering it
    // then must close it without reaching back into the page.
    void releasedWhileTheCertificateQuestionIsOpen()
    {
        const Screen screen = open();
        screen.sources->refusedCertificate = domain::GatewayCertificate{
            QStringLiteral("127.0.0.9"),
            QCryptographicHash::hash("stand-in", QCryptographicHash::Sha256)};
        QTest::mouseClick(screen.connectButton(), Qt::LeftButton);
        screen.sources->setState(OrbilumeConnectionState::unauthorized(
            validation(InputErrorReason::wrong, InputErrorReason::none), 0));
        pt::OverlayTestWindow::settle();
        QCOMPARE(screen.window->host->depth(), 1);

        // From here on `screen.page` points to a deleted object, so the rest may use just the
        // window and the sources.
        delete screen.page;
        QTest::mouseClick(screen.window->find<QWidget>(QStringLiteral("QvDialogCancel")),
                          Qt::LeftButton);
        pt::OverlayTestWindow::settle();
        QCOMPARE(screen.window->host->depth(), 0);
        // Still the one login from the click above: the answer sent nothing again.
        QCOMPARE(screen.sources->logins.size(), 1u);
    }

    void rememberPasswordSaysWhenItIsForgotten_data()
    {
        QTest::addColumn<bool>("persist");
        QTest::newRow("secret service") << true;
        QTest::newRow("no secret service") << false;
    }

    void rememberPasswordSaysWhenItIsForgotten()
    {
        QFETCH(bool, persist);
        auto sources = std::make_shared<pt::FakeLoginSources>();
        // Set before opening, because the form decides while it is built whether to show the note.
        sources->passwordStoreKeeps = persist;
        const Screen screen = open(sources);
        auto *note =
            screen.window->find<QvLabel>(QStringLiteral("RememberPasswordUnavailableText"));
        // The note may be absent or present but hidden when passwords are kept; both count as not
        // shown.
        QCOMPARE(note != nullptr && note->isVisible(), !persist);
        if (note) {
            QCOMPARE(note->text(), m_texts->connection_modal_save_password_unavailable());
        }
    }

    void everyTabStopShowsItsFocus()
    {
        // The remembered-login look-up makes the check box anew.
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->lastAddress = QStringLiteral("10.0.0.6");
        const Screen screen = open(sources);
        QWidget *first = QApplication::focusWidget();
        // The round starts at the address field, which has the focus on opening. Tab must lead
        // back to it.
        QCOMPARE(first, screen.address()->lineEdit());
        QList<QWidget *> stops{first};
        // The limit ends the loop if Tab never returns to the first field. The list would then
        // hold 21 entries and fail the comparison below instead of hanging the test.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            pt::OverlayTestWindow::settle();
            if (QApplication::focusWidget() == first) {
                break;
            }
            stops.append(QApplication::focusWidget());
        }
        // Compares order and completeness at once, so a new control on the page also needs its
        // place in this list.
        QCOMPARE(stops, (QList<QWidget *>{screen.address()->lineEdit(),
                                          screen.form()->userNameField()->lineEdit(),
                                          screen.form()->passwordField()->lineEdit(),
                                          screen.form()->rememberCheckBox(), screen.connectButton(),
                                          screen.window->find<QWidget>(
                                              QStringLiteral("ConnectionPageContextMenuButton"))}));
        for (QWidget *stop : stops) {
            // Grabs the whole window, not the control alone, so a focus frame drawn around the
            // control counts too. Equal images mean that a keyboard user could not see where the
            // focus is.
            const auto [focused, plain] = focusedAndPlain(screen.window->root.get(), stop);
            QVERIFY2(focused != plain,
                     qPrintable(stop->objectName() + u' '
                                + QString::fromLatin1(stop->metaObject()->className())));
        }
    }

    void smallWindowScrollsWithTheKitAndKeepsConnectInside_data() { pt::addScreenshotRows(); }

    void smallWindowScrollsWithTheKitAndKeepsConnectInside()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, size);
        // The theme is set before the page is built, so the page is created in the mode of the
        // row.
        ThemeManager::instance().setMode(mode);
        // The taller form: the note under "Remember password" is shown.
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->passwordStoreKeeps = false;
        const Screen screen = open(sources, size);
        for (QScrollBar *bar : screen.window->root->findChildren<QScrollBar *>()) {
            // The cast gives null for a scroll bar that is not the kit's own, including those a
            // scroll area creates by itself.
            QVERIFY2(qobject_cast<QvScrollBar *>(bar), "a plain system scroll bar");
        }
        // The button's rectangle in window coordinates. The root must contain it completely, so a
        // button cut off at the lower edge fails.
        const QRect connect(screen.connectButton()->mapTo(screen.window->root.get(), QPoint()),
                            screen.connectButton()->size());
        QVERIFY(screen.window->root->rect().contains(connect));
    }

    // Three messages at two window sizes. The width is part of the row name, as in "lock-out at
    // 640", which keeps the six names distinct.
    void anErrorLineTakesItsRoomWithoutScrolling_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<OrbilumeConnectionState>("state");
        const auto wrongPassword = OrbilumeConnectionState::unauthorized(
            validation(InputErrorReason::none, InputErrorReason::wrong), 0);
        const auto lockOut = OrbilumeConnectionState::unauthorized(
            validation(InputErrorReason::none, InputErrorReason::wrong), 30);
        const auto wrongAddress = OrbilumeConnectionState::unauthorized(
            validation(InputErrorReason::wrong, InputErrorReason::none), 0);
        for (const QSize size : {QSize(1280, 900), QSize(640, 480)}) {
            const QString at = QStringLiteral(" at %1").arg(size.width());
            QTest::newRow(qPrintable(QStringLiteral("wrong password") + at))
                << size << wrongPassword;
            QTest::newRow(qPrintable(QStringLiteral("lock-out") + at)) << size << lockOut;
            QTest::newRow(qPrintable(QStringLiteral("wrong address") + at)) << size << wrongAddress;
        }
    }

    // The tallest form (with the note under "Remember password") keeps its
    // place and width when a message comes, and the page does not scroll.
    void anErrorLineTakesItsRoomWithoutScrolling()
    {
        QFETCH(QSize, size);
        QFETCH(OrbilumeConnectionState, state);
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->passwordStoreKeeps = false;
        const Screen screen = open(sources, size);
        auto *scroll = screen.window->find<QScrollArea>(QStringLiteral("ConnectionPageScrollArea"));
        QVERIFY(scroll);
        QWidget *root = screen.window->root.get();
        // Position and width in the horizontal direction only: a message may push the form up or
        // down but must not shift it sideways or make it wider.
        const auto across = [&] {
            const QWidget *form = screen.form();
            return std::pair(form->mapTo(root, QPoint()).x(), form->width());
        };
        const auto before = across();
        // A maximum of 0 means that the content fits without scrolling. It is checked before the
        // message as well, so a later failure can be put down to the message.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);

        screen.sources->setState(state);
        pt::OverlayTestWindow::settle();
        // Makes sure that a message really appeared; without one the checks below would prove
        // nothing.
        QVERIFY(errorOf(screen.address()) || errorOf(screen.form()->passwordField()));
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QCOMPARE(across(), before);
        const QRect connect(screen.connectButton()->mapTo(root, QPoint()),
                            screen.connectButton()->size());
        QVERIFY(root->rect().contains(connect));
    }

    // Every scene is combined with every variant of theme and size, and the row name carries both.
    void screenshots_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QSize>("size");
        for (const QString &scene :
             {QStringLiteral("page"), QStringLiteral("login_error"), QStringLiteral("certificate"),
              QStringLiteral("no_secret_service"), QStringLiteral("suggestions"),
              QStringLiteral("keyboard_focus")}) {
            for (const pt::ScreenshotVariant &variant : pt::screenshotVariants()) {
                QTest::newRow(qPrintable(scene + u' ' + variant.name()))
                    << scene << variant.mode << variant.size;
            }
        }
    }

    void screenshots()
    {
        QFETCH(QString, scene);
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, size);
        ThemeManager::instance().setMode(mode);
        auto sources = std::make_shared<pt::FakeLoginSources>();
        sources->lastAddress = QStringLiteral("127.0.0.1");
        // Only the "no_secret_service" scene gets the note under the check box. Like the address,
        // this must be settled before the page opens.
        sources->passwordStoreKeeps = scene != QStringLiteral("no_secret_service");
        const Screen screen = open(sources, size);
        if (scene == QStringLiteral("suggestions")) {
            QTest::keyClick(screen.address()->lineEdit(), Qt::Key_Down);
            QTest::keyClick(screen.address()->lineEdit(), Qt::Key_Down);
            // Stops the row if the list is closed, so no picture without suggestions is saved
            // under this scene's name.
            QVERIFY(screen.address()->suggestionsShown());
        }
        if (scene == QStringLiteral("keyboard_focus")) {
            // Tab from the password field to the remember-password box.
            screen.form()->passwordField()->lineEdit()->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Proves that Tab reached the check box, since the picture is meant to show the focus
            // there.
            QCOMPARE(QApplication::focusWidget(), screen.form()->rememberCheckBox());
        }
        if (scene == QStringLiteral("certificate")) {
            // The same order as in the certificate tests: the refused certificate, the click, then
            // the failed state that brings up the question.
            sources->refusedCertificate = domain::GatewayCertificate{
                QStringLiteral("127.0.0.1"),
                QCryptographicHash::hash("stand-in", QCryptographicHash::Sha256)};
            QTest::mouseClick(screen.connectButton(), Qt::LeftButton);
            sources->setState(OrbilumeConnectionState::unauthorized(
                validation(InputErrorReason::wrong, InputErrorReason::none), 0));
            pt::OverlayTestWindow::settle();
            QCOMPARE(screen.window->host->depth(), 1);
        }
        if (scene == QStringLiteral("login_error")) {
            // Some typed text makes the picture look like a real failed attempt, with a filled
            // password field above the message.
            QTest::keyClicks(screen.form()->passwordField()->lineEdit(), QStringLiteral("wrong"));
            sources->setState(OrbilumeConnectionState::unauthorized(
                validation(InputErrorReason::none, InputErrorReason::wrong), 0));
        }
        // Needed by all scenes: several of them changed the page just before and have not settled
        // yet.
        pt::OverlayTestWindow::settle();
        // The directory macro has to expand to a string literal, as QStringLiteral takes nothing
        // else. A picture that cannot be saved fails the row.
        QVERIFY(screen.window->saveScreenshot(QStringLiteral(KIT_SCREENSHOT_DIR),
                                              QStringLiteral("connection_") + scene));
    }
};

QTEST_MAIN(TstConnectionPage)
#include "tst_connection_page.moc"
