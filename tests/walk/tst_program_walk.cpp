// The program walk: the program as it ships, against the stand-in gateway
// program, visited page by page as an installer goes, in both themes at
// both window sizes. Each step saves the window as
// "<build>/walk/<step>-<theme>-<size>.png"; "<build>/walk/index.html" shows
// them all in walk order. CTest runs each variant as a process of its own
// ("walk:light 1280x900"), all four at the same time; run without arguments
// the program walks them one after the other. A step whose page or control
// is not on screen fails the walk. A new screen adds its steps to `walkTheProgram`.

#include "area_walks.h"
#include "contact_sheet.h"
#include "program_walk.h"
#include "stand_in_process.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "domain/orbilume_system/orbilume_advertisement.h"
#include "domain/orbilume_system/user_repository.h"
#include "presentation/kit/qv_label.h"
#include "presentation/support/screenshot_rows.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QTest>

#include <algorithm>

using namespace orbilume;
using namespace orbilume::walk;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using application::StartupStep;
using application::WifiConnectivityStatus;
using presentation::ThemeMode;

namespace {

const QString kAdministrator = u"administrator"_s;
const QString kAdministratorPassword = u"Stand-1n!pass"_s;
const QString kFactoryPassword = u"pemartic"_s;
const QString kController = u"controller"_s;
const QString kControllerPassword = u"Contr0l-pass"_s;

/// Loopback addresses one variant may take (it takes ten): each variant has
/// its own, so that variants running side by side never bind one address.
constexpr int kLoopbackHostsPerVariant = 16;

const QString kConnectButton = u"InsertCredentialsDialogConnectButton"_s;
const QString kDashboard = u"DeviceSection"_s;

/// Only the hexadecimal digits, so that two spellings of one fingerprint compare equal.
QString hexDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f')) {
            digits.append(c.toLower());
        }
    }
    return digits;
}

/// The certificate question shows the certificate the stand-in printed at its start.
void expectFingerprintOf(const WalkedProgram &program, const StandInProcess &gateway)
{
    const auto *label =
        qobject_cast<const presentation::QvLabel *>(program.require(u"CertificateFingerprint"_s));
    if (!label || hexDigits(label->text()) != hexDigits(gateway.fingerprint())) {
        throw WalkFailure(u"the certificate question shows %1, the gateway printed %2"_s.arg(
            label ? label->text() : QString(), gateway.fingerprint()));
    }
}

/// What the stand-in announces of itself, as discovery would report it.
domain::OrbilumeAdvertisement announcementOf(const StandInProcess &gateway)
{
    const QString serial = u"a4:5e:60:0b:1c:ff"_s;
    return domain::OrbilumeAdvertisement(gateway.address(), serial, u"OrbiLume"_s, serial,
                                         u"OrbiLume-1CFF"_s, domain::Mode::master,
                                         domain::ConfigStep::configFinished);
}

/// The administrator adds the controller through the users' repository, as
/// the user management does once it has its screen.
void addController(WalkedProgram &program)
{
    const auto users = program.registry().get<domain::UserRepository>();
    test::runTask(users->create(
        domain::User(domain::Username(kController), std::nullopt, domain::UserRole::controller),
        domain::Password(kControllerPassword)));
}

void walkTheProgram(ProgramWalk &walk, WalkedProgram &program)
{
    // Firmware new enough for every page, twilight switches included.
    const StandInProcess gateway({.address = test::nextLoopbackHost(),
                                  .password = kAdministratorPassword,
                                  .firmwareVersion = u"1.15.3-rc7_3"_s});
    const QString address = gateway.address();

    // Start-up: the splash page until the PC's network is known.
    walk.step(u"splash"_s, u"SplashPage"_s);
    walk.step(u"no-network"_s, u"WifiNotConnectedTitle"_s, [&] {
        program.publishNetwork(WifiConnectivityStatus::notConnected());
        // A missing network counts once it has been missing for three seconds.
        program.passTime(3s);
    });
    walk.step(u"connection"_s, kConnectButton,
              [&] { program.publishNetwork(WifiConnectivityStatus::connectedWithoutName()); });
    walkCloudPortal(walk, program);
    walkFirmware(walk, program);
    walkConnectionMenu(walk, program);
    walkScenePlan(walk, program);

    // The administrator's first login: the certificate question, then the startup steps.
    walk.step(u"certificate-question"_s, u"CertificateFingerprint"_s,
              [&] { program.logIn(address, kAdministrator, kAdministratorPassword); });
    expectFingerprintOf(program, gateway);
    walk.duringStartup(StartupStep::passwordUpdate, u"startup-password-check"_s,
                       u"PasswordUpdateCheck"_s);
    walk.duringStartup(StartupStep::dataPreloading, u"startup-preloading"_s, u"DataPreloading"_s);
    walk.duringStartup(StartupStep::migrationMandatoryCheck, u"startup-migration-check"_s,
                       u"MigrationCheck"_s);
    walk.step(WalkStep{
        .name = u"dashboard-administrator"_s,
        .shows = kDashboard,
        .action = [&] { program.click(u"QvDialogConfirm"_s); },
        .ready = [&] { return program.dashboardShowsTheSite(); },
    });
    addController(program);
    // The session's areas (area_walks.h), each from the dashboard.
    walkSession(walk, program);
    walkMonitoringCloud(walk, program);
    walkStructure(walk, program);
    walkAdmin(walk, program);
    walkDocuments(walk, program);
    walkGroups(walk, program);
    walkInputs(walk, program, gateway);
    walkScenes(walk, program);
    walkAutomation(walk, program);
    walkDevices(walk, program);
    walkProtocol(walk, program);

    // After the logout: a wrong password, then the controller.
    walk.step(u"connection-after-logout"_s, kConnectButton, [&] { program.logOut(); });
    walk.step(WalkStep{
        .name = u"login-error"_s,
        .shows = kConnectButton,
        .action = [&] { program.logIn(address, kController, u"Wrong-pass1"_s); },
        .ready =
            [&] {
                return program.errorOf(u"InsertCredentialsIpAddressInputField"_s)
                       || program.errorOf(u"InsertCredentialsPasswordInputField"_s);
            },
    });
    walk.step(WalkStep{
        .name = u"dashboard-controller"_s,
        .shows = kDashboard,
        .action = [&] { program.logIn(address, kController, kControllerPassword); },
        .ready = [&] { return program.dashboardShowsTheSite(); },
    });
    walk.step(WalkStep{
        .name = u"dashboard-menu-controller"_s,
        .shows = u"LogoutButton"_s,
        .action = [&] { program.click(u"DashboardMenuButton"_s); },
        .ready =
            [&] {
                // Only reload and logout for a controller.
                if (program.visible(u"UserManagementMenuButton"_s)) {
                    throw WalkFailure(u"the controller's menu offers the user management"_s);
                }
                return program.visible(u"ReloadButton"_s) && program.sideSheetsInPlace();
            },
    });
    program.closeDialog();
    program.logOut();

    // The login dialog of a gateway that discovery found.
    const QString direct = u"no control leads here yet"_s;
    walk.step({.name = u"insert-password-dialog"_s,
               .shows = u"InsertPasswordDialogPasswordInputField"_s,
               .action = [&] { program.openInsertPasswordDialog(announcementOf(gateway)); },
               .note = direct});
    program.closeDialog();

    // A gateway fresh from the factory: its administrator chooses a password first.
    const StandInProcess fresh(
        {.address = test::nextLoopbackHost(), .password = kFactoryPassword, .fresh = true});
    program.logIn(fresh.address(), kAdministrator, kFactoryPassword);
    program.waitFor(u"the fresh gateway's certificate question"_s,
                    [&] { return program.visible(u"CertificateFingerprint"_s); });
    expectFingerprintOf(program, fresh);
    walk.step(u"forced-password-dialog"_s, u"ChangeUserPassword1TextField"_s,
              [&] { program.click(u"QvDialogConfirm"_s); });
    walk.step(u"dashboard-after-password-change"_s, kDashboard, [&] {
        const QString chosen = u"Chosen-Pass1"_s;
        program.type(u"ChangeUserPassword1TextField"_s, chosen);
        program.type(u"ChangeUserPassword2TextField"_s, chosen);
        program.click(u"ChangeUserPasswordDialogButton"_s);
    });
    program.logOut();
    walkStructureImport(walk, program);
    walkLegacyStructureMigration(walk, program);

    // A premium gateway whose building has geometry.
    const StandInProcess plan({.address = test::nextLoopbackHost(),
                               .password = kAdministratorPassword,
                               .premium = true,
                               .overlay = u"demo_floor_plan"_s});
    walkDashboardOnAPlan(walk, program, plan.address(), kAdministratorPassword);
    walkInputsFloorPlan(walk, program);
}

} // namespace

class TestProgramWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_sheet.folder().mkpath(u"."_s)); }

    void walk_data() { presentation::test::addScreenshotRows(); }

    void walk()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, size);
        const QString variant = u"%1-%2x%3"_s.arg(mode == ThemeMode::dark ? u"dark"_s : u"light"_s)
                                    .arg(size.width())
                                    .arg(size.height());
        const auto variants = presentation::test::screenshotVariants();
        const auto column = std::ranges::find_if(
            variants, [&](const auto &each) { return each.mode == mode && each.size == size; });
        QVERIFY(column != variants.end());
        const int index = int(column - variants.begin());
        test::reserveLoopbackHosts(index * kLoopbackHostsPerVariant + 1, kLoopbackHostsPerVariant);
        // Pictures of an earlier walk would stand beside this one's.
        QVERIFY(m_sheet.clearVariant(variant));

        QString failed;
        try {
            WalkedProgram program(mode, size);
            ProgramWalk walk(program, m_sheet, variant);
            walkTheProgram(walk, program);
            failed = walk.failedSteps().join(u'\n');
        } catch (const std::exception &failure) {
            failed = QString::fromUtf8(failure.what());
        }
        // A failed variant shows on the sheet as well, with its failed pictures.
        QVERIFY(m_sheet.writeVariant(variant, index));
        qInfo("contact sheet: %s", qPrintable(m_sheet.folder().filePath(u"index.html"_s)));
        if (!failed.isEmpty()) {
            QFAIL(qPrintable(failed));
        }
    }

private:
    ContactSheet m_sheet{QDir(QStringLiteral(WALK_OUTPUT_DIR))};
};

QTEST_MAIN(TestProgramWalk)
#include "tst_program_walk.moc"
