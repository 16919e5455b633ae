/*
 * Walks the login sequence from the firmware check to the dashboard and checks, wherever it can
 * stop, the step, the dialog and the way out. A test builds a Sequence, adjusts its fakes, calls
 * start, and then presses buttons by object name. start and press both let the event loop settle,
 * so the next check sees the result. A Gate inside a fake holds a coroutine half-way, which keeps
 * a loader or progress dialog on screen until the test opens it. What happened is read from
 * counters, from the steps seen and from the fakes.
 */
#include "application/backup/backup_export_cubit.h"
#include "application/firmware/firmware_update_check_cubit.h"
#include "application/firmware/firmware_update_cubit.h"
#include "application/session/startup/configuration_migration_cubit.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "application/session/startup/startup_process_cubit.h"
#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/completer.h"
#include "core/event_bus.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/firmware_ports.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"
#include "l10n/app_localizations.h"
#include "presentation/firmware/firmware_perform_update_dialog.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/startup/change_password_dialog.h"
#include "presentation/startup/startup_process.h"
#include "presentation/support/screen_window.h"
#include "presentation/support/screenshot_rows.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_location_service.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/fake_threshold_switch_repository.h"
#include "support/domain/scripted_backups.h"
#include "support/fake_clock.h"

#include <QApplication>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using application::StartupStep;
using domain::MigrationRequireInformation;
using domain::User;
using domain::UserRole;

// Needed for the data column of stepWithoutUserEndsTheSession.
Q_DECLARE_METATYPE(orbilume::application::StartupStep)

namespace pt = orbilume::presentation::test;

namespace {

/// A gate a fake holds its answer at until the test opens it.
struct Gate
{
    // Gates start open, so a test that does not care about timing never has to touch them.
    bool held = false;
    // Nothing ever puts a fresh completer in, so a gate is good for one hold.
    std::shared_ptr<core::Completer<>> completer = std::make_shared<core::Completer<>>();

    QCoro::Task<> pass() const
    {
        // Read once on entry: raising held later does not stop a coroutine that has already gone
        // through.
        if (!held) {
            co_return;
        }
        auto waiting = completer->wait();
        co_await waiting;
    }
    void open()
    {
        // Lowered before the waiting coroutine is woken, so that a caller arriving from then on
        // passes without waiting. Opening a gate nobody waits at is allowed too; the declined
        // migration does that.
        held = false;
        completer->complete();
    }
};

class FakeSessionReader final : public domain::GatewaySessionReader
{
public:
    QCoro::Task<bool> isPersistentSavingEnabled() override { co_return persistentSaving; }
    QCoro::Task<> enablePersistentSaving() override
    {
        persistentSaving = true;
        co_return;
    }
    // True stands for a gateway that is already set up. With false an administrator is made to
    // change the password first, while a controller passes all the same.
    bool persistentSaving = true;
};

class FakeMigrations final : public domain::ConfigurationMigrationAdapter
{
public:
    QCoro::Task<QList<MigrationRequireInformation>> getRequiredMigration() override
    {
        // Thrown inside the coroutine, so the error reaches whoever awaits the task and not the
        // code that merely made it.
        if (checkFails) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
        co_return required;
    }
    QCoro::Task<MigrationRequireInformation> getStructureMigrationRequired() override
    {
        co_return MigrationRequireInformation::noMigrationRequired;
    }
    QCoro::Task<> executeMigration() override
    {
        // Counted before the gate, so the number says how many migrations were started, not how
        // many were finished.
        ++executions;
        auto passing = gate.pass();
        co_await passing;
    }

    // Empty by default, which lets the sequence pass from the check straight to the dashboard.
    QList<MigrationRequireInformation> required;
    Gate gate;
    bool checkFails = false;
    int executions = 0;
};

// Never asks for a migration, so in these tests the need for one comes from FakeMigrations alone.
class FakeStructureExport final : public domain::StructureDatabaseMigration
{
public:
    QCoro::Task<MigrationRequireInformation> getRequiredMigration() override
    {
        co_return MigrationRequireInformation::noMigrationRequired;
    }
    QCoro::Task<> executeMigration() override { co_return; }
    QCoro::Task<> exportProjectAsJsonData() override { co_return; }
};

class FakeConfigurationLoader final : public domain::OrbilumeInitialConfigurationLoader
{
public:
    QCoro::Task<> loadConfiguration() override
    {
        // Counted on entry, so a load that is held or fails later is included.
        ++loads;
        auto passing = gate.pass();
        co_await passing;
        // Looked at after the gate: a load still waiting there can yet be made to fail.
        if (fails) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
    }
    Gate gate;
    bool fails = false;
    int loads = 0;
};

// Keeps no users. Lookups find nothing, and a created or changed user is handed back as it came,
// so the count of password changes is what a test can observe.
class FakeUsers final : public domain::UserRepository
{
public:
    QCoro::Task<core::OrderedSet<User>> findAll() override { co_return {}; }
    QCoro::Task<std::optional<User>> findByName(domain::Username) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<User> create(User user, domain::Password) override { co_return user; }
    QCoro::Task<> delete_(User) override { co_return; }
    QCoro::Task<User> updatePassword(User user, domain::Password,
                                     std::optional<domain::Password>) override
    {
        ++changes;
        co_return user;
    }
    int changes = 0;
};

// As words, a failed comparison of two lists names the step where they part instead of a bare
// number.
QStringList names(const QList<StartupStep> &steps)
{
    QStringList result;
    for (StartupStep step : steps) {
        result.append(application::toString(step));
    }
    return result;
}

User administrator()
{
    return User(domain::Username(QStringLiteral("administrator")),
                domain::Password(QStringLiteral("factory"), false), UserRole::admin);
}

// Has no password in the record, unlike the administrator. In these tests this user is never asked
// for a new one.
User controller()
{
    return User(domain::Username(QStringLiteral("controller")), std::nullopt, UserRole::controller);
}

} // namespace

// The startup view against the real startup, password, preloading and
// migration state holders over fake gateway ports: which step shows what,
// in which order, and the ways out.
class TstStartupProcess : public QObject
{
    Q_OBJECT

public:
    TstStartupProcess()
        : m_texts(l10n::lookupAppLocalizations(u"en"))
    {}

private:
    /// One session's startup on its own window.
    struct Sequence
    {
        // Builds the environment from small factories, which make a new state holder per call over
        // fakes that are shared. The lambdas capture this, so a Sequence must stay at its address:
        // it can be destroyed early, but not copied or moved.
        explicit Sequence(const l10n::AppLocalizations &texts, User loggedIn,
                          QSize size = QSize(1280, 900))
            : user(std::move(loggedIn))
            , window(size)
        {
            StartupEnvironment environment;
            environment.texts = &texts;
            environment.clock = &clock;
            // The window's notices, as the program's root view has them.
            new QvScaffoldMessenger(window.root.get(), clock);
            // Answered anew at each call by looking at the current step. With userGoneAt set to
            // dataPreloading, the firmware and password steps still get the user, and the
            // preloading step gets none. Before the process exists there is no step to compare,
            // and the user is returned.
            environment.loggedInUser = [this]() -> std::optional<User> {
                if (userGoneAt && process && process->state().step == *userGoneAt) {
                    return std::nullopt;
                }
                return user;
            };
            // Only counted. Nothing is torn down, so the view can still be examined after the
            // session was asked to end.
            environment.disconnect = [this] { ++disconnects; };
            // The default that asks nothing: a version above the required minimum and no other
            // firmware on the PC. A test may set other versions until start, as the services are
            // made on demand.
            setFirmware(QStringLiteral("1.15.1-rc7_3"), {});
            environment.firmwareUpdateCheck = [this] {
                return std::make_shared<application::FirmwareUpdateCheckCubit>(firmwareService());
            };
            environment.firmwareUpdate = [this] {
                return std::make_shared<application::FirmwareUpdateCubit>(firmwareService());
            };
            // The subscription is in place before the view gets the process, so seen holds the
            // steps in their order from the start. The pointer kept here is also what the user
            // lookup above reads.
            environment.startupProcess = [this] {
                process = std::make_shared<application::StartupProcessCubit>();
                steps =
                    process->stream().listen([this](const application::StartupProcessState &state) {
                        seen.append(state.step);
                    });
                return process;
            };
            environment.configurationMigration = [this] {
                // Uses the same session reader as the password check below, so both see one and
                // the same saving flag.
                return std::make_shared<application::ConfigurationMigrationCubit>(
                    session, std::make_shared<FakeStructureExport>(), migrations);
            };
            environment.dataPreloading = [this] {
                // These repositories are out of a test's reach; holding or failing the preload
                // goes through loader.
                auto repositories = std::make_shared<domain::OrbilumeInitialRepoLoader>(
                    std::make_shared<orbilume::test::FakeLogicalDeviceRepository>(),
                    std::make_shared<orbilume::test::FakeGroupRepository>(),
                    std::make_shared<orbilume::test::FakeLocationService>(),
                    std::make_shared<orbilume::test::FakePhysicalDeviceRepository>(),
                    std::make_shared<orbilume::test::FakeThresholdSwitchRepository>());
                return std::make_shared<application::DataPreloadingCubit>(loader, repositories);
            };
            environment.passwordCheck = [this] {
                return std::make_shared<application::PasswordRequiresUpdateCubit>(session);
            };
            environment.userManagement = [this] {
                return std::make_shared<application::UserManagementCubit>(users, bus, clock);
            };
            environment.backupExport = [this] {
                return std::make_shared<application::BackupExportCubit>(backups);
            };
            environment.loadPhysicalDevices = [this] { ++deviceLoads; };
            // The view calls this when it wants the dashboard, so the counter shows both how often
            // and, read at the right moment, how early that happens. showsDashboard looks for the
            // object name given here.
            view = new StartupProcess(environment, [this] {
                ++dashboardsBuilt;
                auto *dashboard = new QvLabel(QStringLiteral("Dashboard"));
                dashboard->setObjectName(QStringLiteral("DashboardContent"));
                return dashboard;
            });
        }

        // Check and update each get their own service, but over the same four fakes. What one of
        // them changes in a fake is visible to the other and to the test.
        std::shared_ptr<domain::OrbilumeFirmwareUpdateService> firmwareService()
        {
            return std::make_shared<domain::OrbilumeFirmwareUpdateService>(firmware, connection,
                                                                           updates, management);
        }
        /// The gateway runs `current`; the PC holds `local` (none when empty).
        void setFirmware(const QString &current, const QString &local)
        {
            // Used for both versions, so that the gateway and the file on the PC belong to the
            // same edition and can be compared.
            const auto edition = domain::FirmwareEdition::wifi;
            connection->orbilume = domain::Orbilume(
                domain::OrbilumeAddress(domain::IP(QStringLiteral("127.0.0.1")),
                                        QStringLiteral("8443")),
                domain::Username(QStringLiteral("administrator")),
                domain::Password(QStringLiteral("Pass-w0rd!"), false),
                domain::FirmwareVersion::parse(current, edition), std::nullopt, {});
            // An empty string leaves the slot alone; it does not clear a firmware stored by an
            // earlier call.
            if (!local.isEmpty()) {
                firmware->wifi = domain::Firmware{domain::FirmwareVersion::parse(local, edition),
                                                  1000, QStringLiteral("/fw/update.json")};
            }
        }

        /// Shows the view and lets the steps run.
        bool start()
        {
            // The result tells whether the window came up, nothing about the steps. After
            // settling, the sequence has run until a dialog, a held gate or its end stopped it.
            const bool shown = window.show(view);
            settle();
            return shown;
        }
        void settle() const
        {
            // Several rounds, so that work posted during one of them still gets its turn in the
            // next.
            for (int i = 0; i < 4; ++i) {
                pt::OverlayTestWindow::settle();
            }
        }
        bool showsDashboard() const
        {
            // The step is tested first because the dashboard need not exist earlier; the lookup
            // would then have no widget to ask.
            return view->step() == StartupStep::finished
                   && window.find<QWidget>(QStringLiteral("DashboardContent"))->isVisible();
        }
        void press(const QString &key) const
        {
            // The key must name a widget that exists at this moment. QvDialogConfirm and
            // QvDialogCancel occur in several dialogs, so a test makes sure which dialog is open
            // before it presses one of them.
            QTest::mouseClick(window.find<QWidget>(key), Qt::LeftButton);
            settle();
        }
        // Collects the labels of the topmost dialog only, so text of a dialog below does not
        // count. Without a dialog the result is empty and a search in it simply fails. The line
        // breaks keep a phrase from matching across two labels.
        QString dialogText() const
        {
            QStringList texts;
            if (QvRoute *route = window.host->topRoute()) {
                for (const QvLabel *label : route->findChildren<QvLabel *>()) {
                    texts.append(label->text());
                }
            }
            return texts.join(u'\n');
        }

        User user;
        pt::ScreenWindow window;
        core::EventBus bus;
        orbilume::test::FakeClock clock;
        std::shared_ptr<FakeSessionReader> session = std::make_shared<FakeSessionReader>();
        std::shared_ptr<FakeMigrations> migrations = std::make_shared<FakeMigrations>();
        std::shared_ptr<FakeConfigurationLoader> loader =
            std::make_shared<FakeConfigurationLoader>();
        std::shared_ptr<FakeUsers> users = std::make_shared<FakeUsers>();
        std::shared_ptr<orbilume::test::FakeLocalFirmwareStorage> firmware =
            std::make_shared<orbilume::test::FakeLocalFirmwareStorage>();
        std::shared_ptr<orbilume::test::FakeOrbilumeConnectionAdapter> connection =
            std::make_shared<orbilume::test::FakeOrbilumeConnectionAdapter>();
        std::shared_ptr<orbilume::test::FakeFirmwareUpdateAdapter> updates =
            std::make_shared<orbilume::test::FakeFirmwareUpdateAdapter>();
        std::shared_ptr<orbilume::test::FakeOrbilumeManagementAdapter> management =
            std::make_shared<orbilume::test::FakeOrbilumeManagementAdapter>();
        std::shared_ptr<orbilume::test::ScriptedBackups> backups =
            std::make_shared<orbilume::test::ScriptedBackups>();
        // Appended to by the subscription; a test compares it to show which steps were left out as
        // well as the order.
        QList<StartupStep> seen;
        std::shared_ptr<application::StartupProcessCubit> process;
        /// From this step on the session has no user any more.
        std::optional<StartupStep> userGoneAt;
        int disconnects = 0;
        /// How often the physical devices were asked to load.
        int deviceLoads = 0;
        int dashboardsBuilt = 0;
        // Its callback writes to seen. Declared after it, the subscription ends first when the
        // members are destroyed in reverse order.
        core::Subscription steps;
        // Null until the end of the constructor; start hands it to the window.
        StartupProcess *view = nullptr;
    };

    // The environment holds a bare pointer to these texts, so they belong to the test object,
    // which outlives each Sequence.
    std::unique_ptr<l10n::AppLocalizations> m_texts;

private Q_SLOTS:
    // QTest calls this after every test and every data row. Insets and theme are global, so
    // without the reset a row of screenshots in another theme would colour the tests after it.
    void cleanup()
    {
        pt::OverlayTestWindow::settle();
        Insets::resetForTests();
        ThemeManager::instance().setMode(ThemeMode::light);
    }

    void controllerReachesTheDashboardWithoutDialog()
    {
        Sequence sequence(*m_texts, controller());
        sequence.session->persistentSaving = false; // even on a fresh gateway
        QVERIFY(sequence.start());

        QVERIFY(sequence.showsDashboard());
        QCOMPARE(sequence.window.host->depth(), 0);
        QVERIFY(!sequence.window.host->isLoaderVisible());
        // Five steps: the update, the backup and the migration itself do not appear, because
        // nothing called for them.
        QCOMPARE(
            names(sequence.seen),
            names(QList<StartupStep>{StartupStep::firmwareUpdateCheck, StartupStep::passwordUpdate,
                                     StartupStep::dataPreloading,
                                     StartupStep::migrationMandatoryCheck, StartupStep::finished}));
        // The preloading step is passed through, but the configuration is not loaded for this
        // user. The physical devices are requested regardless.
        QCOMPARE(sequence.loader->loads, 0);
        QCOMPARE(sequence.deviceLoads, 1);
    }

    void freshGatewayAdministratorChangesThePasswordThenPreloads()
    {
        Sequence sequence(*m_texts, administrator());
        sequence.session->persistentSaving = false;
        // Held before the start, since the load begins right after the password is changed and
        // would otherwise be over before the loader could be seen.
        sequence.loader->gate.held = true;
        QVERIFY(sequence.start());

        // Only the forced password dialog, with the two new-password fields.
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::passwordUpdate));
        // Exactly one: nothing else may be stacked over or under the forced change.
        QCOMPARE(sequence.window.host->depth(), 1);
        auto *dialog = sequence.window.root->findChild<ChangePasswordDialog *>();
        QVERIFY(dialog);
        QVERIFY(!dialog->oldPasswordField());
        QTest::keyClicks(dialog->newPasswordField()->lineEdit(), QStringLiteral("New-Secret1"));
        QTest::keyClicks(dialog->repeatPasswordField()->lineEdit(), QStringLiteral("New-Secret1"));
        sequence.press(QStringLiteral("ChangeUserPasswordDialogButton"));
        QCOMPARE(sequence.users->changes, 1);

        // Preloading runs under the loading overlay until the load is done.
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::dataPreloading));
        QCOMPARE(sequence.window.host->depth(), 0);
        QVERIFY(sequence.window.host->isLoaderVisible());
        // The dashboard reads the groups as soon as it exists: not before
        // the caches are filled.
        QCOMPARE(sequence.dashboardsBuilt, 0);
        // Everything that follows happens because of this line; up to here the step has been
        // waiting in the fake loader.
        sequence.loader->gate.open();
        sequence.settle();

        QVERIFY(sequence.showsDashboard());
        QCOMPARE(sequence.dashboardsBuilt, 1);
        QVERIFY(!sequence.window.host->isLoaderVisible());
        // The test started with false and never sets it back, so the sequence itself has switched
        // saving on.
        QVERIFY(sequence.session->persistentSaving);
    }

    // A failing preload is logged and never blocks the login: the sequence
    // goes on to the dashboard without a dialog.
    void failedPreloadStillOpensTheDashboard()
    {
        Sequence sequence(*m_texts, administrator());
        sequence.loader->fails = true;
        QVERIFY(sequence.start());
        QVERIFY(sequence.showsDashboard());
        // One attempt and no retry; the device request still follows the failure.
        QCOMPARE(sequence.loader->loads, 1);
        QCOMPARE(sequence.deviceLoads, 1);
        QCOMPARE(sequence.disconnects, 0);
        QCOMPARE(sequence.window.host->depth(), 0);
    }

    void requiredMigrationAsksForConsent_data()
    {
        QTest::addColumn<QList<MigrationRequireInformation>>("required");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<QString>("text");
        // Two migrations are due and the time interval stands second in the list. Its text is
        // expected all the same, so the choice does not depend on the first entry.
        QTest::newRow("time interval, confirmed")
            << QList{MigrationRequireInformation::groupColorMigrationRequired,
                     MigrationRequireInformation::migrationRequiredForBasicLightingTimeInterval}
            << true << m_texts->migration_dialog_time_interval_text();
        QTest::newRow("basic lighting, declined")
            << QList{MigrationRequireInformation::migrationRequiredForBasicLighting} << false
            << m_texts->migration_dialog_text();
    }

    // Takes the sequence past the backup offer to the question and answers it. Consent leads
    // through the progress dialog to the dashboard; a refusal ends the session without running
    // anything.
    void requiredMigrationAsksForConsent()
    {
        QFETCH(QList<MigrationRequireInformation>, required);
        QFETCH(bool, consent);
        QFETCH(QString, text);
        Sequence sequence(*m_texts, administrator());
        sequence.migrations->required = required;
        QVERIFY(sequence.start());

        // The backup offered first is skipped.
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::createBackup));
        QVERIFY(sequence.window.find<QWidget>(QStringLiteral("MigrationBackup")));
        sequence.press(QStringLiteral("QvDialogCancel"));
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::performMigration));
        QVERIFY(sequence.dialogText().contains(text));
        // Held just before the answer, so that a confirmed migration stops with its progress
        // dialog open. In the declined row nobody arrives at the gate.
        sequence.migrations->gate.held = true;
        sequence.press(consent ? QStringLiteral("QvDialogConfirm")
                               : QStringLiteral("QvDialogCancel"));
        if (consent) {
            // The running migration's words stand in the dialog's text, not
            // beside its bar.
            QVERIFY(sequence.window.find<QWidget>(QStringLiteral("MigrationProgressDialog")));
            auto *said = sequence.window.find<QvLabel>(QStringLiteral("QvDialogSubitle"));
            QVERIFY(said);
            QCOMPARE(said->text(), m_texts->migration_dialog_executing_text());
            QVERIFY(!sequence.window.find<QWidget>(QStringLiteral("QvProgressDialogText")));
        }
        sequence.migrations->gate.open();
        sequence.settle();

        // Confirmed gives 1 execution, the dashboard and 0 disconnects; declined gives 0
        // executions, no dashboard and 1 disconnect.
        QCOMPARE(sequence.migrations->executions, consent ? 1 : 0);
        QCOMPARE(sequence.showsDashboard(), consent);
        QCOMPARE(sequence.disconnects, consent ? 0 : 1);
        if (consent) {
            QCOMPARE(sequence.window.host->depth(), 0); // the progress dialog is gone
        }
        // A finished migration says so.
        auto *done = sequence.window.find<QWidget>(QStringLiteral("MigrationDoneSnackBar"));
        // Checks both directions: the notice must be there after a migration and must be absent
        // after a refusal. The null test below then only skips the declined row.
        QCOMPARE(done != nullptr, consent);
        if (done) {
            QVERIFY(done->isVisible());
            QVERIFY(std::ranges::any_of(done->findChildren<QvLabel *>(), [&](const QvLabel *label) {
                return label->text() == m_texts->migration_done_title();
            }));
        }
    }

    // The backup before a migration: its question, one progress dialog at a
    // time, the saved file or a failure, and then the migration's question.
    void migrationBackupBeforeTheMigration_data()
    {
        // calls is the complete list of requests to the backup fake, joined in order. A request
        // too many, too few or out of turn fails the row.
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<bool>("migrationAsked");
        // The downloaded file is deleted at the end even though it was saved. The next row shows
        // the same deletion without the save.
        QTest::newRow("saved") << true << true
                               << QStringLiteral("create backup_2024_03_05_14_07_09, download "
                                                 "backup_2024_03_05_14_07_09, save backup.tar.gz, "
                                                 "delete backup.tar.gz")
                               << true;
        QTest::newRow("not saved: discarded")
            << true << false
            << QStringLiteral("create backup_2024_03_05_14_07_09, download "
                              "backup_2024_03_05_14_07_09, delete backup.tar.gz")
            << true;
        // Creation is the only request: without a backup there is nothing to download or clean up.
        QTest::newRow("failed: logout")
            << false << false << QStringLiteral("create backup_2024_03_05_14_07_09") << false;
    }

    void migrationBackupBeforeTheMigration()
    {
        QFETCH(bool, created);
        QFETCH(bool, save);
        QFETCH(QString, calls);
        QFETCH(bool, migrationAsked);
        Sequence sequence(*m_texts, administrator());
        sequence.migrations->required = {MigrationRequireInformation::groupColorMigrationRequired};
        sequence.backups->created = created;
        // Puts a completer in place for the fake to wait on, so the progress dialog can be
        // examined before the backup is ready.
        sequence.backups->createdGate = core::Completer<>();
        QVERIFY(sequence.start());
        QVERIFY(sequence.window.find<QWidget>(QStringLiteral("MigrationBackup")));
        sequence.press(QStringLiteral("QvDialogConfirm")); // "Generate"
        QVERIFY(sequence.dialogText().contains(m_texts->backups_create_progress()));
        // Still one: the progress dialog has taken the place of the offer and does not lie over
        // it. The same check after the gate covers the change from progress to result.
        QCOMPARE(sequence.window.host->depth(), 1);
        sequence.backups->createdGate->complete();
        sequence.settle();
        QCOMPARE(sequence.window.host->depth(), 1);
        if (created) {
            QVERIFY(sequence.window.find<QWidget>(QStringLiteral("BackupDownloadSuccessDialog")));
            QCOMPARE(
                sequence.window.find<QvLabel>(QStringLiteral("BackupDownloadFileName"))->text(),
                QStringLiteral("backup.tar.gz"));
            // Both answers continue to the migration. The difference between them shows only in
            // the list of calls.
            sequence.press(save ? QStringLiteral("QvDialogConfirm")
                                : QStringLiteral("QvDialogCancel"));
        } else {
            QVERIFY(sequence.dialogText().contains(m_texts->backups_create_failure_title()));
            sequence.press(QStringLiteral("QvDialogCancel")); // "Logout"
        }
        QCOMPARE(sequence.backups->calls.join(QStringLiteral(", ")), calls);
        QCOMPARE(sequence.disconnects, migrationAsked ? 0 : 1);
        // After a failure the step stays where it was; the user leaves by logging out and never
        // reaches the migration's question.
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(migrationAsked ? StartupStep::performMigration
                                                      : StartupStep::createBackup));
        if (migrationAsked) {
            QVERIFY(sequence.dialogText().contains(m_texts->migration_dialog_text()));
        }
    }

    // Skipping the backup offer, or dismissing it with Esc, goes on to the
    // migration's question without a backup.
    void dismissedBackupOfferSkipsTheBackup_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("skip") << false;
        QTest::newRow("escape") << true;
    }

    void dismissedBackupOfferSkipsTheBackup()
    {
        QFETCH(bool, escape);
        Sequence sequence(*m_texts, administrator());
        sequence.migrations->required = {MigrationRequireInformation::groupColorMigrationRequired};
        QVERIFY(sequence.start());
        QVERIFY(sequence.window.find<QWidget>(QStringLiteral("MigrationBackup")));
        if (escape) {
            // Where the focus is, inside the dialog.
            QWidget *focused = QApplication::focusWidget();
            // A key press needs a widget to go to. If nothing has the focus, for example because
            // the window is not active, the dialog itself takes it.
            QTest::keyClick(focused ? focused : sequence.window.host->topRoute(), Qt::Key_Escape);
            sequence.settle();
        } else {
            sequence.press(QStringLiteral("QvDialogCancel")); // "Skip"
        }
        // Not even a creation was requested, so the offer alone triggers nothing.
        QVERIFY(sequence.backups->calls.isEmpty());
        // Here cancelling means going on. In the migration's own question the same button ends the
        // session.
        QCOMPARE(sequence.disconnects, 0);
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::performMigration));
        QVERIFY(sequence.dialogText().contains(m_texts->migration_dialog_text()));
    }

    void mandatoryUpdateThatCannotHappenEndsTheSession_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::newRow("no firmware on the PC")
            << true << m_texts->dashboard_fw_update_title_mandatory()
            << QStringLiteral("FirmwareUpdateImpossibleButton");
        QTest::newRow("not an administrator")
            << false << m_texts->dashboard_fw_update_mandatory_not_allowed_title()
            << QStringLiteral("QvDialogConfirm");
    }

    void mandatoryUpdateThatCannotHappenEndsTheSession()
    {
        QFETCH(bool, administrator);
        QFETCH(QString, title);
        QFETCH(QString, button);
        // The local flag hides the function of the same name; the leading colons reach past it to
        // the function.
        Sequence sequence(*m_texts, administrator ? ::administrator() : controller());
        // rc6 is below the minimum of rc7, so the update is mandatory. The controller's row has a
        // newer firmware on the PC, which shows that the missing right, not a missing file, is
        // what stops it.
        sequence.setFirmware(QStringLiteral("1.15.1-rc6"),
                             administrator ? QString() : QStringLiteral("1.16.0-rc1"));
        QVERIFY(sequence.start());

        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::firmwareUpdateCheck));
        QVERIFY(sequence.dialogText().contains(title));
        if (administrator) {
            QVERIFY(sequence.dialogText().contains(QStringLiteral("(minimum 1.15.1-rc7)")));
        }
        // Neither Esc nor a press beside it closes the dialog.
        QTest::keyClick(sequence.window.host, Qt::Key_Escape);
        sequence.settle();
        // The dialog has survived the key, so its button is the way out that remains.
        QCOMPARE(sequence.window.host->depth(), 1);
        sequence.press(button);
        QCOMPARE(sequence.disconnects, 1);
        QVERIFY(!sequence.showsDashboard());
    }

    void optionalUpdateCanBeSkipped()
    {
        Sequence sequence(*m_texts, administrator());
        // The gateway already meets the minimum, and the PC holds something newer: an offer, not a
        // demand.
        sequence.setFirmware(QStringLiteral("1.15.1-rc7_3"), QStringLiteral("1.16.0-rc1"));
        QVERIFY(sequence.start());
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::updateFirmware));
        QVERIFY(sequence.dialogText().contains(m_texts->dashboard_fw_update_title()));
        QVERIFY(sequence.dialogText().contains(QStringLiteral(": 1.16.0-rc1")));
        sequence.press(QStringLiteral("UpdateLeftButton")); // "Skip"
        QVERIFY(sequence.showsDashboard());
        // Skipping must not have started anything on the gateway.
        QVERIFY(!sequence.updates->updated);
        QCOMPARE(sequence.disconnects, 0);
    }

    void mandatoryUpdateShowsItsProgressUntilTheGatewayTookIt()
    {
        Sequence sequence(*m_texts, administrator());
        // Too old a gateway and a usable file on the PC: the combination in which a mandatory
        // update can really run.
        sequence.setFirmware(QStringLiteral("1.15.1-rc6"), QStringLiteral("1.16.0-rc1"));
        QVERIFY(sequence.start());
        QVERIFY(sequence.dialogText().contains(m_texts->dashboard_fw_update_title_mandatory()));
        sequence.press(QStringLiteral("UpdateRightButton"));
        QVERIFY(sequence.updates->updated);

        auto *dialog = sequence.window.root->findChild<FirmwarePerformUpdateDialog *>();
        QVERIFY(dialog);
        // Before the gateway reports anything the bar creeps to 9 % and waits.
        for (int second = 0; second < 6; ++second) {
            // Advanced second by second, so the bar goes through its steps one after another as it
            // would on a real clock.
            sequence.clock.advance(std::chrono::seconds(1));
        }
        QCOMPARE(dialog->shownPercent(), 9);
        // Everything served: 3 % a second, never past the report.
        sequence.updates->information.add(
            domain::FirmwareUpdateInformation{domain::FirmwareUpdateStateEnum::uploading, 1000.0});
        sequence.settle();
        // Taken after the report has been processed, so the loop compares against the state from
        // which the bar starts to climb.
        int previous = dialog->shownPercent();
        for (int second = 0; second < 40; ++second) {
            sequence.clock.advance(std::chrono::seconds(1));
            // The bar may stand still but never fall back. From 9 % at 3 % a second it needs 30
            // seconds to reach 99 %; the other ten show that it stays there.
            QVERIFY(dialog->shownPercent() >= previous);
            previous = dialog->shownPercent();
        }
        // The bar stops one short of 100 although the whole file was served: the end is left to
        // the flashing report below.
        QCOMPARE(dialog->shownPercent(), 99);
        QVERIFY(sequence.dialogText().contains(QStringLiteral("99%")));

        // Flashing: the transfer is done; OK ends the session.
        sequence.updates->information.add(
            domain::FirmwareUpdateInformation{domain::FirmwareUpdateStateEnum::flashing, 1000.0});
        sequence.settle();
        QVERIFY(sequence.dialogText().contains(m_texts->dashboard_fw_update_finished_title()));
        QTest::keyClick(sequence.window.host, Qt::Key_Escape);
        sequence.settle();
        // Esc does not close the finished dialog either. The session ends through the button, so
        // that it happens exactly once.
        QCOMPARE(sequence.window.host->depth(), 1);
        sequence.press(QStringLiteral("UpdateRightButton"));
        QCOMPARE(sequence.disconnects, 1);
        QCOMPARE(sequence.updates->finishes, 2); // at flashing, and by the OK button
        QVERIFY(!sequence.showsDashboard());
    }

    void failedMigrationCheckEndsTheSession()
    {
        Sequence sequence(*m_texts, administrator());
        sequence.migrations->checkFails = true;
        QVERIFY(sequence.start());

        // The sequence stops at the check and does not go on as if no migration were needed.
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::migrationMandatoryCheck));
        QVERIFY(sequence.dialogText().contains(m_texts->migration_check_failure_title()));
        // The error alone does not end the session; the user first reads the dialog and confirms
        // it.
        QCOMPARE(sequence.disconnects, 0);
        sequence.press(QStringLiteral("QvDialogConfirm"));
        QCOMPARE(sequence.disconnects, 1);
    }

    // The user is gone when a step begins (the session ended meanwhile):
    // the step ends the session instead of waiting under its loader.
    void stepWithoutUserEndsTheSession_data()
    {
        QTest::addColumn<StartupStep>("step");
        // These four steps are the ones that do their checking or loading themselves. The steps
        // that put a question to the user have no row.
        QTest::newRow("firmware check") << StartupStep::firmwareUpdateCheck;
        QTest::newRow("password check") << StartupStep::passwordUpdate;
        QTest::newRow("preloading") << StartupStep::dataPreloading;
        QTest::newRow("migration check") << StartupStep::migrationMandatoryCheck;
    }

    void stepWithoutUserEndsTheSession()
    {
        QFETCH(StartupStep, step);
        Sequence sequence(*m_texts, administrator());
        // Has to be set before the start, because the first row is concerned with the very first
        // step.
        sequence.userGoneAt = step;
        QVERIFY(sequence.start());
        // The step is unchanged, which shows that the sequence did not move on without a user.
        QCOMPARE(application::toString(sequence.view->step()), application::toString(step));
        // The exact number is left open; it matters that the session was asked to end at all.
        QVERIFY(sequence.disconnects >= 1);
        QVERIFY(!sequence.showsDashboard());
    }

    void releasedWhilePreloading()
    {
        // On the heap so that the test can destroy it in the middle, while the preload is still
        // waiting.
        auto sequence = std::make_unique<Sequence>(*m_texts, administrator());
        sequence->loader->gate.held = true;
        QVERIFY(sequence->start());
        QCOMPARE(application::toString(sequence->view->step()),
                 application::toString(StartupStep::dataPreloading));
        // The devices are requested only once the preload has ended, so at this point there must
        // be no request.
        QCOMPARE(sequence->deviceLoads, 0);
        // Keeps the loader and its gate alive beyond the Sequence; otherwise there would be
        // nothing left to open.
        auto loader = sequence->loader;
        sequence.reset();
        // Wakes the waiting coroutine after the view and its state holders have been released. The
        // test passes if the resumed code and the events after it get by without them.
        loader->gate.open();
        pt::OverlayTestWindow::settle();
    }

    void screenshots_data() { pt::addScreenshotRows(); }

    void screenshots()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, size);
        // Set before the window and the view are built, so they are created in the theme of the
        // row. cleanup puts the light theme back.
        ThemeManager::instance().setMode(mode);
        Sequence sequence(*m_texts, administrator(), size);
        // A held load keeps the picture still: the loader stays up for as long as the screenshot
        // takes.
        sequence.loader->gate.held = true;
        QVERIFY(sequence.start());
        QCOMPARE(application::toString(sequence.view->step()),
                 application::toString(StartupStep::dataPreloading));
        // The directory is a macro supplied by the build. It has to be a string literal, as
        // QStringLiteral accepts nothing else.
        QVERIFY(sequence.window.saveScreenshot(QStringLiteral(KIT_SCREENSHOT_DIR),
                                               QStringLiteral("startup_preloading")));
        // Lets the preload run to its end while the Sequence still exists; the test for a release
        // in mid-load is a separate one.
        sequence.loader->gate.open();
        sequence.settle();
    }
};

// The class is declared in a source file, so the generated meta-object code has to be included
// below it; without that the Q_OBJECT class does not link.
QTEST_MAIN(TstStartupProcess)
#include "tst_startup_process.moc"
