#include "app_test_environment.h"
#include "gateway_stand_in.h"

#include "app/app_shell.h"
#include "app/main_window.h"
#include "application/session/orbilume_connection_cubit.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_caller/certificate_trust_store.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/menubar/menubar_configuration.h"
#include "presentation/shell/orbilume_session_root_page.h"
#include "presentation/shell/setup_view.h"
#include "presentation/shell/stack_router.h"
#include "presentation/startup/change_password_dialog.h"
#include "presentation/startup/startup_process.h"
#include "support/fake_clock.h"
#include "support/legacy_database_server.h"
#include "support/loopback_host.h"
#include "support/run_task.h"
#include "support/visible_widget.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kAdminPassword = u"Stand-1n!pass"_s;
const QString kController = u"controller"_s;
const QString kControllerPassword = u"Contr0l-pass"_s;

/// The whole program on virtual time, in a window, against a stand-in
/// gateway on a loopback address of its own whose certificate is trusted.
struct Program
{
    // The environment gets the address of this clock. It is declared before the registry and the
    // window, so it is destroyed after them; keep it first.
    test::FakeClock clock;
    // Holds the preferences file. Each Program has a new directory, so settings saved in one test
    // don't reach the next.
    QTemporaryDir dir;
    // The environment shares this object, which is how openConnectionPage can announce a network
    // to the running program.
    std::shared_ptr<test::FakeWifiConnectionRepository> wifi =
        std::make_shared<test::FakeWifiConnectionRepository>();
    // Used for the gateway, the trusted certificate and the address typed at login. The
    // constructor replaces it with the database server's host for a legacy gateway, so read it
    // only after construction.
    QString host = test::nextLoopbackHost();
    // Created in the constructor because its options depend on the arguments, and released by hand
    // in the destructor.
    std::unique_ptr<tools::GatewayStandIn> standIn;
    core::ServiceRegistry registry;
    std::unique_ptr<app::MainWindow> window;
    // Set once the shell is built and not owned here; don't use it after the window is reset.
    presentation::SetupView *view = nullptr;

    /// With `legacyDatabase`, a premium gateway on that server's address
    /// whose structure still waits in the server.
    explicit Program(bool freshGateway = false, bool trustStandIn = true,
                     const test::LegacyDatabaseServer *legacyDatabase = nullptr)
    {
        tools::GatewayStandInOptions options;
        if (legacyDatabase) {
            host = legacyDatabase->host();
            options.variant = tools::GatewayVariant::premium;
            options.legacyStructureDatabase = true;
        }
        options.address = QHostAddress(host);
        options.password = kAdminPassword;
        // With this set, the administrator meets the forced password dialog before the dashboard.
        options.freshlySetUp = freshGateway;
        standIn = std::make_unique<tools::GatewayStandIn>(options);
        QString error;
        // A failed start only leaves its message in the test log; construction goes on.
        if (!standIn->start(&error)) {
            qWarning() << error;
        }
        // A user without the administrator's role. The user overview shows it as
        // "UserTile-controller", which several tests wait for as the sign that the list has
        // loaded.
        standIn->addUser(kController, kControllerPassword);
        app::EnvironmentOptions environment =
            test::testEnvironment(dir.filePath(u"prefs.ini"_s), &clock, wifi);
        // Only the port is passed on here; the address is already shared with the gateway through
        // host. This has to happen before the options are moved into configureEnvironment.
        if (legacyDatabase) {
            environment.legacyDatabase.port = legacyDatabase->port();
        }
        // Runs to its end before going on, since the trust store below and the shell are both
        // taken from the configured registry.
        test::runTask(app::configureEnvironment(registry, std::move(environment)));
        // Trust is stored for the pair of host and SHA-256 digest. Without it the first login
        // stops at the certificate question, which is what
        // firstLoginAsksToTrustTheGatewaysCertificate wants.
        if (trustStandIn) {
            registry.get<infrastructure::CertificateTrustStore>()->trust(
                host, standIn->certificate().digest(QCryptographicHash::Sha256));
        }
        window = std::make_unique<app::MainWindow>();
        view = app::createAppShell(window.get(), registry);
        window->showCentred();
    }

    // The window goes first, while the registry and the gateway still exist, and the flush lets
    // events left over from closing it run. Only then does the gateway stop. The registry and the
    // clock follow as members, in reverse order of declaration.
    ~Program()
    {
        window.reset();
        test::flushEvents();
        standIn.reset();
    }

    // Finds a child by object name and type whether or not it is shown, and gives null if there is
    // none. Use visible() where being on screen matters, as hidden pages may still exist.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return window->findChild<T *>(name);
    }

    QWidget *visible(const QString &name) const { return test::visibleWidget(*window, name); }

    bool shows(const QString &name) const { return visible(name) != nullptr; }

    // Route names from the bottom of the stack up: the connection page comes first, the session
    // root above it.
    QStringList rootStack() const { return view->router().routeNames(); }

    /// The splash page gives way, the PC has a network: the login form.
    void openConnectionPage()
    {
        // The network has to be published and virtual time moved on before the form can appear;
        // waiting in real time alone would not let the splash page's time pass.
        wifi->publish(application::WifiConnectivityStatus::connectedWithoutName());
        clock.advance(500ms);
        QVERIFY(test::runUntil([&] { return shows(u"InsertCredentialsDialogConnectButton"_s); }));
        QCOMPARE(rootStack(), QStringList{u"ConnectionRoute"_s});
    }

    void type(const QString &field, const QString &text)
    {
        // Clears the field first because the form can still hold text from an earlier login. The
        // text is then sent key by key, so the field reacts as it does to a user. A failed check
        // here returns from this helper only, and the calling test runs on, marked as failed.
        auto *input = find<presentation::QvTextInputField>(field);
        QVERIFY2(input, qPrintable(field));
        input->lineEdit()->clear();
        QTest::keyClicks(input->lineEdit(), text);
    }

    // Fills in the form and clicks, without waiting for a result. The caller waits for what it
    // expects next: the dashboard, the password dialog or the certificate question. The login form
    // must be open.
    void logIn(const QString &user, const QString &password)
    {
        type(u"InsertCredentialsIpAddressInputField"_s, host);
        type(u"InsertCredentialsUsernameInputField"_s, user);
        type(u"InsertCredentialsPasswordInputField"_s, password);
        auto *connect = find<QAbstractButton>(u"InsertCredentialsDialogConnectButton"_s);
        QVERIFY(connect);
        QTest::mouseClick(connect, Qt::LeftButton);
    }

    // Compares the whole stack, so a further page on top of the session root or a missing
    // connection page makes it false.
    bool sessionShown() const
    {
        return rootStack() == QStringList{u"ConnectionRoute"_s, u"OrbilumeSessionRootRoute"_s};
    }

    int requestsTo(const QString &part) const
    {
        // Counts the log entries whose target contains the text, so "rest?showChildren" matches
        // whatever follows it. The log is not cleared in these tests, so after a second login or a
        // reload compare with a count taken before.
        int count = 0;
        for (const auto &request : standIn->requestLog()) {
            count += QString::fromUtf8(request.target).contains(part) ? 1 : 0;
        }
        return count;
    }

    // Looks the dialog up by type, and null means none is open. The forced dialog and the one on
    // the user details page are both found this way.
    presentation::ChangePasswordDialog *passwordDialog() const
    {
        return window->findChild<presentation::ChangePasswordDialog *>();
    }

    /// Chooses a new password in the forced dialog; it closes once the
    /// gateway took it.
    void chooseNewPassword(const QString &chosen)
    {
        auto *dialog = passwordDialog();
        QVERIFY(dialog);
        // The forced dialog must not ask for the old password; only the new one and its repetition
        // are typed.
        QVERIFY(!dialog->oldPasswordField());
        QTest::keyClicks(dialog->newPasswordField()->lineEdit(), chosen);
        QTest::keyClicks(dialog->repeatPasswordField()->lineEdit(), chosen);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    }

    // Disconnects through the connection holder instead of the interface, then waits until the
    // connection page is alone on the stack. After that logIn can be called again on the same
    // Program.
    void logOut()
    {
        auto login = view->holders().shared<application::OrbilumeConnectionCubit>();
        test::runTask(login->disconnect());
        QVERIFY(test::runUntil([&] { return rootStack() == QStringList{u"ConnectionRoute"_s}; }));
    }

    void click(const QString &name) const
    {
        // Only a visible widget is clicked, at its centre, which is the default position of
        // QTest::mouseClick.
        QWidget *widget = visible(name);
        QVERIFY2(widget, qPrintable(name));
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    /// Opens `route` in the session's active tab.
    void push(const QString &route) const
    {
        // Goes straight to the router of the active tab, so the page lands in whichever tab was
        // opened last. Switch tabs first if it belongs elsewhere.
        auto *root = window->findChild<presentation::OrbilumeSessionRootPage *>();
        QVERIFY(root);
        presentation::StackRouter *tab = root->tabRouter(root->activeTab());
        QVERIFY(tab);
        tab->push(presentation::PageRouteInfo(route));
    }

    /// Waits for `done` while virtual time goes on no faster than the wall
    /// clock: the holders pause after a gateway's answer, and a request
    /// still on its way must not time out.
    template<typename Predicate>
    bool settleUntil(Predicate done)
    {
        QElapsedTimer sinceAdvance;
        sinceAdvance.start();
        return test::runUntil([&] {
            // Virtual time moves by 100 ms only after at least 100 ms of real time. If one round
            // takes 250 ms, the clock still gains just 100 ms, so it can fall behind real time but
            // not overtake it.
            if (sinceAdvance.elapsed() >= 100) {
                sinceAdvance.restart();
                clock.advance(100ms);
            }
            return done();
        });
    }

    /// Chooses `entry` in the user details page's settings sheet.
    void chooseUserSetting(const QString &entry)
    {
        click(u"UserDetailsSettingsButton"_s);
        QVERIFY(test::runUntil([&] {
            // Climbs from the entry through its parents to the sheet that holds it and waits for
            // the sheet to stop sliding, since a click at a moving entry could miss. While the
            // entry is not visible the loop has nothing to climb, and the wait goes on.
            for (QWidget *up = visible(entry); up; up = up->parentWidget()) {
                if (const auto *sheet = qobject_cast<presentation::QvSideSheetRoute *>(up)) {
                    return !sheet->isSliding();
                }
            }
            return false;
        }));
        click(entry);
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data supplies the rows
// for the slot of the same name. No state is kept in the class, so the tests don't depend on their
// order.
class TestLoginFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controllerReachesTheDashboardWithoutDialog()
    {
        Program program;
        program.openConnectionPage();
        program.logIn(kController, kControllerPassword);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        QVERIFY(program.sessionShown());
        // A depth of 0 means no dialog lies over the dashboard: a controller gets neither the
        // password step nor another question.
        QCOMPARE(program.view->overlayHost().depth(), 0);
        // The Orbilume object is registered only while a session lives, so other tests use its
        // absence as proof that none does.
        QVERIFY(program.registry.isRegistered<domain::Orbilume>());
    }

    void logoutEndsTheSessionAndALoginStartsAFreshOne()
    {
        Program program;
        program.openConnectionPage();
        program.logIn(kController, kControllerPassword);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));

        // The same Program is used for both logins, so the second one meets the registry and the
        // gateway as the first one left them.
        program.logOut();
        QVERIFY(!program.registry.isRegistered<domain::Orbilume>());
        QVERIFY(program.shows(u"InsertCredentialsDialogConnectButton"_s));

        program.logIn(kController, kControllerPassword);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        QVERIFY(program.sessionShown());
    }

    void administratorGoesThroughTheStartupSteps()
    {
        Program program;
        program.openConnectionPage();
        program.logIn(u"administrator"_s, kAdminPassword);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        // The preloading step filled the caches with one request.
        QCOMPARE(program.requestsTo(u"rest?showChildren"_s), 1);
        // This gateway is not freshly set up, so the password step passes without a dialog.
        QVERIFY(!program.passwordDialog());
        // Waited for instead of compared at once, as an overlay of the startup steps may still be
        // closing when the dashboard appears.
        QVERIFY(test::runUntil([&] { return program.view->overlayHost().depth() == 0; }));
    }

    // A premium gateway whose structure still lives in its legacy database:
    // the first login exports it at its first step, offers a backup, asks,
    // imports it and marks it done; the next login leaves the database alone.
    void legacyGatewayMovesItsStructureAtTheFirstLogin()
    {
        // Started before the Program, whose constructor reads its host and port, and declared
        // first so that it also outlives it.
        test::LegacyDatabaseServer database;
        QFile sql(QStringLiteral(LEGACY_DATA_DIR "/legacy_structure.sql"));
        QVERIFY(sql.open(QIODevice::ReadOnly));
        QString error;
        QVERIFY2(database.start(test::nextLoopbackHost(), QString::fromUtf8(sql.readAll()), &error),
                 qPrintable(error));
        Program program(false, true, &database);
        const QString data = u"migration_data.json"_s;
        const QString done = u"migration_done.txt"_s;
        program.openConnectionPage();
        program.logIn(u"administrator"_s, kAdminPassword);

        // The migration pauses between its steps, so these waits need settleUntil to move the
        // clock.
        QVERIFY(program.settleUntil([&] { return program.shows(u"MigrationBackup"_s); }));
        // The exported structure is already stored on the gateway when the backup is offered.
        QCOMPARE(program.standIn->storedFiles().count(data), std::size_t(1));
        program.click(u"QvDialogCancel"_s); // no backup
        // Several dialogs name their button "QvDialogConfirm", so it counts as the import question
        // only once the backup dialog has gone.
        QVERIFY(program.settleUntil([&] {
            return !program.shows(u"MigrationBackup"_s) && program.shows(u"QvDialogConfirm"_s);
        }));
        program.click(u"QvDialogConfirm"_s);
        // (A premium login on the demo site ends with an error dialog of its
        // own, so the overlay is not looked at here.)
        QVERIFY(program.settleUntil([&] {
            // The dashboard alone is not enough: the progress dialog must have closed and the
            // marker file must be on the gateway before the results are read.
            return program.shows(u"DashboardPage"_s) && !program.shows(u"MigrationProgressDialog"_s)
                   && program.standIn->storedFiles().count(done) == 1;
        }));
        // Once the migration is done, the exported file is gone from the gateway and only the
        // marker remains.
        QCOMPARE(program.standIn->storedFiles().count(data), std::size_t(0));
        const auto structures = program.standIn->resource(u"rest/devices/structures"_s);
        QVERIFY(structures);
        QCOMPARE((*structures)["projects"].size(), std::size_t(2));

        program.logOut();
        // Taken after the logout and before the second login, so statements of the first migration
        // are left out and any "Connect" found after it belongs to the second login.
        const qint64 mark = database.logMark();
        program.logIn(u"administrator"_s, kAdminPassword);
        QVERIFY(program.settleUntil([&] { return program.shows(u"DashboardPage"_s); }));
        QVERIFY(!program.shows(u"MigrationBackup"_s));
        for (const test::LoggedStatement &statement : database.loggedStatements(mark)) {
            QVERIFY2(statement.command != u"Connect"_s, qPrintable(statement.argument));
        }
    }

    void freshGatewaysAdministratorChoosesAPasswordFirst()
    {
        Program program(true);
        program.openConnectionPage();
        program.logIn(u"administrator"_s, kAdminPassword);
        QVERIFY(test::runUntil([&] { return program.passwordDialog() != nullptr; }));
        // The password dialog is the only overlay, and the dashboard waits behind this step.
        QCOMPARE(program.view->overlayHost().depth(), 1);
        QVERIFY(!program.shows(u"DashboardPage"_s));
        program.chooseNewPassword(u"Chosen-Pass1"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        QCOMPARE(program.standIn->user(u"administrator"_s)->password, u"Chosen-Pass1"_s);
    }

    void disconnectingMidSequenceRestartsItAtTheFirstStep()
    {
        Program program(true);
        program.openConnectionPage();
        program.logIn(u"administrator"_s, kAdminPassword);
        QVERIFY(test::runUntil([&] { return program.passwordDialog() != nullptr; }));
        // Taken while the password step is open. The count must be the same when that step comes
        // up again and one higher after the dashboard opens: from 0, it stays 0 and then becomes
        // 1.
        const int preloadsBefore = program.requestsTo(u"rest?showChildren"_s);

        program.logOut();
        QVERIFY(test::runUntil([&] { return program.view->overlayHost().depth() == 0; }));
        // Logging out removes the startup process itself, not just its dialog, so the next login
        // has to build a new one.
        QVERIFY(!program.find(u"StartupProcess"_s));

        // The next login runs the sequence from its start: the password step again.
        program.logIn(u"administrator"_s, kAdminPassword);
        QVERIFY(test::runUntil([&] {
            // The process is null until the new session has built it, hence the check before its
            // step is read.
            const auto *process = program.find<presentation::StartupProcess>(u"StartupProcess"_s);
            return process && process->step() == application::StartupStep::passwordUpdate
                   && program.passwordDialog();
        }));
        QCOMPARE(program.requestsTo(u"rest?showChildren"_s), preloadsBefore);
        program.chooseNewPassword(u"Chosen-Pass1"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        QCOMPARE(program.requestsTo(u"rest?showChildren"_s), preloadsBefore + 1);
    }

    // Reload in the dashboard menu keeps the session root: the tabs come
    // back with their pages on the new session scope (new caches), and the
    // finished startup sequence does not run again.
    void reloadKeepsTheSessionRoot()
    {
        Program program;
        program.openConnectionPage();
        program.logIn(u"administrator"_s, kAdminPassword);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        QVERIFY(test::runUntil([&] { return program.view->overlayHost().depth() == 0; }));
        // A QPointer turns null when its widget is destroyed. That it still points to the page
        // after the reload shows that the session root was kept and not rebuilt.
        const QPointer<presentation::OrbilumeSessionRootPage> root =
            program.find<presentation::OrbilumeSessionRootPage>(u"OrbilumeSessionRootPage"_s);
        QVERIFY(root);
        // Gives the scenes tab two pages and then returns to the dashboard, so that the reload has
        // a tab in the background whose stack must come back.
        program.click(u"ScenePageIcon"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"SceneOverviewRoutePage"_s); }));
        program.push(presentation::UserManagementOverviewRoute::name());
        QVERIFY(test::runUntil([&] { return program.shows(u"UserTile-controller"_s); }));
        program.click(u"DashboardPageIcon"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        const QPointer<QWidget> dashboard = program.visible(u"DashboardPage"_s);
        // Kept from the old session scope for comparison: after the reload the registry must hand
        // out a different object.
        const auto groupsBefore = program.registry.get<infrastructure::IGroupRestApi>();
        const int preloads = program.requestsTo(u"rest?showChildren"_s);

        program.click(u"DashboardMenuButton"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"ReloadButton"_s); }));
        program.click(u"ReloadButton"_s);
        auto login = program.view->holders().shared<application::OrbilumeConnectionCubit>();
        QVERIFY(test::runUntil([&] {
            // The old dashboard has to be gone first; without that condition its own visible page
            // would end the wait before the reload had begun.
            return !dashboard && program.shows(u"DashboardPage"_s)
                   && login->state().kind()
                          == application::OrbilumeConnectionState::Kind::authorized;
        }));
        QVERIFY(root);
        QCOMPARE(program.find<presentation::OrbilumeSessionRootPage>(u"OrbilumeSessionRootPage"_s),
                 root.data());
        QVERIFY(program.sessionShown());
        QVERIFY(!program.find(u"StartupProcess"_s));
        // An unchanged count shows that the preloading step did not run a second time.
        QCOMPARE(program.requestsTo(u"rest?showChildren"_s), preloads);
        QVERIFY(program.registry.get<infrastructure::IGroupRestApi>() != groupsBefore);
        QCOMPARE(program.view->overlayHost().depth(), 0);

        program.click(u"ScenePageIcon"_s);
        // The user overview is on top again without being pushed, so the tab's stack was restored.
        QVERIFY(test::runUntil([&] { return program.shows(u"UserTile-controller"_s); }));
        QCOMPARE(root->tabRouter(u"ScenesTabRouter"_s)->routeNames(),
                 (QStringList{presentation::SceneOverviewRoute::name(),
                              presentation::UserManagementOverviewRoute::name()}));

        // The session's errors still reach the pages: a gateway restart asks
        // for the error dialog.
        const auto system = program.registry.get<infrastructure::ISystemRestApi>();
        // Asked before and after the restart, so the program has an answer from the gateway on
        // both sides of it.
        test::runTask(system->getSystemInformation());
        program.standIn->restart(0);
        test::runTask(system->getSystemInformation());
        QVERIFY(test::runUntil([&] { return program.view->overlayHost().depth() == 1; }));
    }

    // Each tab opens on a page of its own: a tab without a page for its
    // first route would refuse to open.
    void everyTabOpensOnItsOwnFirstPage()
    {
        Program program;
        program.openConnectionPage();
        program.logIn(u"administrator"_s, kAdminPassword);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        QVERIFY(test::runUntil([&] { return program.view->overlayHost().depth() == 0; }));
        auto *root =
            program.find<presentation::OrbilumeSessionRootPage>(u"OrbilumeSessionRootPage"_s);
        QVERIFY(root);
        const auto texts = program.registry.get<l10n::AppLocalizations>();
        // Goes through the menubar's own list, so a new entry is covered without a change here.
        // The item's key is the object name to click, and its page id leads to the name of the
        // tab's router.
        for (const presentation::MenubarItem &item : presentation::MenubarItem::all(*texts)) {
            const QString tab = presentation::MenubarEntry::pageToRoute(item.pageId);
            program.click(item.key);
            QVERIFY2(test::runUntil([&] { return root->activeTab() == tab; }), qPrintable(tab));
            QCOMPARE(root->tabRouter(tab)->routeNames().size(), 1);
        }
        // Opened by name through the session root, not by a click in the menubar.
        root->openTab(u"MoreTabRouter"_s);
        QCOMPARE(root->activeTab(), u"MoreTabRouter"_s);
    }

    void firstLoginAsksToTrustTheGatewaysCertificate()
    {
        Program program(false, false);
        program.openConnectionPage();
        program.logIn(kController, kControllerPassword);
        QVERIFY(test::runUntil([&] { return program.find(u"CertificateFingerprint"_s); }));
        // No session may start while the question about the certificate is still open.
        QVERIFY(!program.registry.isRegistered<domain::Orbilume>());
        QTest::mouseClick(program.find(u"QvDialogConfirm"_s), Qt::LeftButton);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        // Confirming stores the same pair of host and digest that the constructor stores for the
        // other tests.
        QVERIFY(program.registry.get<infrastructure::CertificateTrustStore>()->isTrusted(
            program.host, program.standIn->certificate().digest(QCryptographicHash::Sha256)));
    }

    // The user management against the gateway: a user created on its page
    // exists there with its password, the password chosen on its details
    // page replaces the old one, and deleting it removes it and takes the
    // details page back to the overview.
    void administratorManagesTheUsers()
    {
        Program program;
        program.openConnectionPage();
        program.logIn(u"administrator"_s, kAdminPassword);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        program.push(presentation::UserManagementOverviewRoute::name());
        QVERIFY(test::runUntil([&] { return program.shows(u"UserTile-controller"_s); }));

        program.click(u"UserManagementAddButton"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"CreateUserNameTextField"_s); }));
        program.type(u"CreateUserNameTextField"_s, u"guest"_s);
        program.type(u"CreateUserPassword1TextField"_s, u"Guest-pass1"_s);
        program.type(u"CreateUserPassword2TextField"_s, u"Guest-pass1"_s);
        program.click(u"CreateUserDialogConfirmButton"_s);
        // Creating a user takes a round trip to the gateway and a pause in the holder, so the
        // clock has to move while waiting for the tile.
        QVERIFY(program.settleUntil([&] { return program.shows(u"UserTile-guest"_s); }));
        QCOMPARE(program.standIn->user(u"guest"_s)->password, u"Guest-pass1"_s);

        program.click(u"UserTile-guest"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"UserManagementDetailsRoutePage"_s); }));
        program.chooseUserSetting(u"UserDetailsChangePasswordButton"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"ChangeUserPassword1TextField"_s); }));
        // An administrator changes another user's password without being asked for the old one.
        QVERIFY(!program.find(u"ChangeUserOldPasswordTextField"_s));
        program.type(u"ChangeUserPassword1TextField"_s, u"Guest-pass2"_s);
        program.type(u"ChangeUserPassword2TextField"_s, u"Guest-pass2"_s);
        program.click(u"ChangeUserPasswordDialogButton"_s);
        // The wait for the dialog's field above matters: without it this condition would already
        // hold before the dialog had opened.
        QVERIFY(program.settleUntil([&] { return !program.passwordDialog(); }));
        QCOMPARE(program.standIn->user(u"guest"_s)->password, u"Guest-pass2"_s);

        // Despite its name, this entry deletes the user, after a confirmation.
        program.chooseUserSetting(u"UserDetailsDeletePasswordButton"_s);
        QVERIFY(test::runUntil([&] { return program.shows(u"QvDialogConfirm"_s); }));
        program.click(u"QvDialogConfirm"_s);
        // Both pages are checked, since the overview must be showing and the details page of the
        // deleted user must have left the stack's view.
        QVERIFY(program.settleUntil([&] {
            return program.shows(u"UserManagementOverviewRoutePage"_s)
                   && !program.shows(u"UserManagementDetailsRoutePage"_s);
        }));
        QVERIFY(!program.standIn->user(u"guest"_s));
        QVERIFY(!program.shows(u"UserTile-guest"_s));
    }

    // The administrator's pages check the role when they open, whatever
    // pushed them: for a controller they leave again at once.
    void administratorPagesRefuseOtherUsers_data()
    {
        // Each row pairs the route to push with the object name of the page it opens. The test
        // runs every row for both roles, which makes eight logins for the four rows.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("page");
        QTest::newRow("users") << presentation::UserManagementOverviewRoute::name()
                               << u"UserManagementOverviewRoutePage"_s;
        QTest::newRow("network") << presentation::NetworkSettingsRoute::name()
                                 << u"NetworkSettingsRoutePage"_s;
        QTest::newRow("backups") << presentation::BackupsRoute::name() << u"BackupsRoutePage"_s;
        QTest::newRow("templates") << presentation::TemplateRoute::name() << u"TemplateRoutePage"_s;
    }

    void administratorPagesRefuseOtherUsers()
    {
        QFETCH(QString, route);
        QFETCH(QString, page);
        // The administrator's round proves that the route really opens a page of this name.
        // Without it, a misspelt page name would pass the controller's check unnoticed.
        for (const bool administrator : {false, true}) {
            Program program;
            program.openConnectionPage();
            program.logIn(administrator ? u"administrator"_s : kController,
                          administrator ? kAdminPassword : kControllerPassword);
            QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
            auto *root = program.window->findChild<presentation::OrbilumeSessionRootPage *>();
            QVERIFY(root);
            presentation::StackRouter *tab = root->tabRouter(root->activeTab());
            QVERIFY(tab);
            tab->push(presentation::PageRouteInfo(route));
            test::flushEvents();
            if (administrator) {
                QVERIFY(test::runUntil([&] { return program.shows(page); }));
                continue;
            }
            // One route left means that only the tab's first page remains and the refused page has
            // taken itself off the stack.
            QVERIFY(test::runUntil([&] { return tab->routeNames().size() == 1; }));
            QVERIFY(!program.shows(page));
        }
    }

    void dashboardRouteScreenshots_data()
    {
        QTest::addColumn<presentation::ThemeMode>("theme");
        QTest::addColumn<QSize>("size");
        // The row names also become part of the file names, so they must stay unique and fit for a
        // path.
        QTest::newRow("light_1280x900") << presentation::ThemeMode::light << QSize(1280, 900);
        QTest::newRow("dark_1280x900") << presentation::ThemeMode::dark << QSize(1280, 900);
        QTest::newRow("light_640x480") << presentation::ThemeMode::light << QSize(640, 480);
        QTest::newRow("dark_640x480") << presentation::ThemeMode::dark << QSize(640, 480);
    }

    void dashboardRouteScreenshots()
    {
        QFETCH(presentation::ThemeMode, theme);
        QFETCH(QSize, size);
        Program program;
        // The theme manager is one instance for the whole process and outlives this Program, which
        // is why the mode is set back to system at the end.
        presentation::ThemeManager::instance().setMode(theme);
        program.window->resize(size);
        QDir().mkpath(QStringLiteral(APP_SCREENSHOT_DIR));
        // Grabs the window after pending layout and paint events have run, and returns whether the
        // file was written so that the caller can check it. "dashboard_route" in the row
        // "dark_640x480" gives dashboard_route_dark_640x480.png.
        const auto save = [&](const char *screen) {
            test::flushEvents();
            return program.window->grab().save(
                QStringLiteral(APP_SCREENSHOT_DIR "/%1_%2.png")
                    .arg(QString::fromLatin1(screen),
                         QString::fromLatin1(QTest::currentDataTag())));
        };
        program.openConnectionPage();
        QVERIFY(save("program_connection_page"));
        program.logIn(kController, kControllerPassword);
        QVERIFY(test::runUntil([&] { return program.shows(u"DashboardPage"_s); }));
        QVERIFY(save("dashboard_route"));
        presentation::ThemeManager::instance().setMode(presentation::ThemeMode::system);
    }
};

// Provides main with an application object and runs the class above. The moc include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestLoginFlow)
#include "tst_login_flow.moc"
