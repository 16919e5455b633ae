// The connection page's menu with the cloud portal's section in each of its
// signed-in states, from the scripted portal sign-in of the walk's
// environment (signed out is walk_session.cpp's "connection-menu"), and the
// legal notice it opens; the administrator's dashboard menu with the
// monitoring cloud's entry and its dialogs, from the scripted monitoring
// cloud.

#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_label.h"
#include "support/domain/fake_monitoring_cloud_access_adapter.h"
#include "support/domain/fake_qv_one_connection_adapter.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

namespace {

// Gives an empty string when the widget is not in view or is no label, instead of throwing. A
// ready condition can therefore call it repeatedly while the menu is still filling.
QString labelText(const WalkedProgram &program, const QString &name)
{
    const auto *label = qobject_cast<presentation::QvLabel *>(program.visible(name));
    return label ? label->text() : QString();
}

} // namespace

// Runs from the connection page and returns to it. The signed-in states come from a table, one
// opening of the menu for each row; the imprint and its licences follow once the script is signed
// out again.
void walkCloudPortal(ProgramWalk &walk, WalkedProgram &program)
{
    // The registry hands out the interface, but the walk sets fields that only the scripted
    // adapter has. With another adapter registered the cast gives null, and the walk stops before
    // its first step.
    const auto adapter = std::dynamic_pointer_cast<test::FakeQvOneConnectionAdapter>(
        program.registry().get<domain::QvOneConnectionAdapter>());
    if (!adapter) {
        throw WalkFailure(u"the walk's portal sign-in is not the scripted one"_s);
    }
    const auto texts = program.registry().get<l10n::AppLocalizations>();
    // The first three values after the name are the script for the adapter, the last two what the
    // menu must then show: the widget's name and the exact text of its label.
    struct Row
    {
        QString name;
        bool stored;
        bool online;
        std::optional<domain::QvOneError> pingFails;
        QString shows;
        QString text;
    };
    // The last two rows wait for the same label, "QvOneErrorText", and differ only in its text, so
    // visibility alone could not tell a needed new login from a failed communication. The expected
    // texts come from the localizations, apart from the user's name, which has to match what the
    // scripted adapter reports.
    const Row rows[] = {
        {u"connection-menu-portal-online"_s, true, true, std::nullopt, u"QvOneUserName"_s,
         u"Berg, Anna"_s},
        {u"connection-menu-portal-offline"_s, true, false, std::nullopt, u"QvOneConnectionBadge"_s,
         texts->simple_text_constant_offline()},
        {u"connection-menu-portal-relogin"_s, true, false, domain::QvOneError::reLoginNecessary,
         u"QvOneErrorText"_s, texts->connection_page_ctx_menu_qv_one_relogin_necessary()},
        {u"connection-menu-portal-error"_s, true, false, domain::QvOneError::communication,
         u"QvOneErrorText"_s, texts->connection_page_ctx_menu_qv_one_error()},
    };
    for (const Row &row : rows) {
        walk.step(WalkStep{
            .name = row.name,
            .shows = row.shows,
            .action =
                [&] {
                    // The script is set before the menu opens, because the status check that
                    // follows the opening has to meet this row's state.
                    adapter->loginStored = row.stored;
                    adapter->online = row.online;
                    adapter->pingFails = row.pingFails;
                    program.click(u"ConnectionPageContextMenuButton"_s);
                    program.waitFor(u"the portal section"_s,
                                    [&] { return program.visible(u"QvOneContextMenuSection"_s); });
                    // The user's details follow the status check after a pause.
                    program.advanceClock(300ms);
                },
            // The picture once the menu has slid in.
            .ready =
                [&] {
                    const auto *sheet =
                        program.window()->findChild<presentation::QvSideSheetRoute *>();
                    // An absent label reads as an empty string, which equals none of the expected
                    // texts, so the step keeps waiting until the right one is shown.
                    return sheet && !sheet->isSliding()
                           && labelText(program, row.shows) == row.text;
                },
        });
        // Closing the menu lets the next row open it afresh with its own state.
        program.closeDialog();
    }
    // Without this the last row's stored login and communication error would remain in the
    // adapter, which outlives this function in the registry.
    adapter->loginStored = false;
    adapter->pingFails = std::nullopt;

    // The legal notice, from the menu's information list.
    walk.step(u"imprint"_s, u"PrivacyPolicyButton"_s, [&] {
        program.click(u"ConnectionPageContextMenuButton"_s);
        program.waitFor(u"the menu's imprint entry"_s,
                        [&] { return program.visible(u"ImprintButton"_s); });
        program.click(u"ImprintButton"_s);
    });
    // The licences of what the program ships, from the imprint.
    walk.step(u"imprint-licences"_s, u"LicencesList"_s,
              [&] { program.click(u"LicensesButton"_s); });
    // Two pages lie above the connection page, the licences and the imprint. Each click back is
    // followed by a wait for the page it leads to, so that the second click does not meet the page
    // being left.
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the imprint again"_s,
                    [&] { return program.visible(u"PrivacyPolicyButton"_s); });
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the connection page after the imprint"_s,
                    [&] { return program.visible(u"ConnectionPageContextMenuButton"_s); });
}

// The order matters, since each dialog leaves the menu in the state that the next step relies on.
// The scripted result is set before the click that asks for it, and the portal login is withdrawn
// at the end.
void walkMonitoringCloud(ProgramWalk &walk, WalkedProgram &program)
{
    const auto portal = std::dynamic_pointer_cast<test::FakeQvOneConnectionAdapter>(
        program.registry().get<domain::QvOneConnectionAdapter>());
    const auto cloud = std::dynamic_pointer_cast<test::FakeMonitoringCloudAccessAdapter>(
        program.registry().get<domain::MonitoringCloudAccessAdapter>());
    if (!portal || !cloud) {
        throw WalkFailure(u"the walk's portal or monitoring cloud is not the scripted one"_s);
    }
    portal->loginStored = true;
    portal->online = true;
    const QString activate = u"ActivateMonitoringCloudButton"_s;
    const QString deactivate = u"DeactivateMonitoringCloudButton"_s;
    // The entry passed in names the state expected of the gateway: the activate button while it is
    // not registered, the deactivate button once it is. The wait is not met while the menu offers
    // the other one. Scrolling brings the entry into view on a small window.
    const auto openMenu = [&](const QString &entry) {
        program.click(u"DashboardMenuButton"_s);
        program.waitFor(u"the monitoring-cloud entry"_s,
                        [&] { return program.visible(entry) && program.sideSheetsInPlace(); });
        // The user's details follow the status check after a pause.
        program.advanceClock(300ms);
        program.scrollTo(entry);
    };
    // The dialog once the menu below it is in place, or, after a
    // deactivation, gone.
    const auto dialogStep = [&](const QString &name, const QString &dialog,
                                std::function<void()> action, bool overMenu = true) {
        // The default suits the activations, whose dialogs lie over the open menu. The two
        // deactivations pass false, as the menu has to be gone by the time of their picture.
        walk.step(WalkStep{
            .name = name,
            .shows = dialog,
            .action = std::move(action),
            .ready = [&program, overMenu] { return program.sideSheetsInPlace() == overMenu; },
        });
    };

    // The dashboard read the state at the login: not registered.
    walk.step(WalkStep{
        .name = u"dashboard-menu-monitoring"_s,
        .shows = activate,
        .action = [&] { openMenu(activate); },
        .ready = [&] { return program.sideSheetsInPlace(); },
    });
    // Holding the answer back keeps the progress dialog up for its picture. The error set here is
    // delivered only when the next step calls release().
    cloud->hold = true;
    cloud->activation = domain::MonitoringState::error;
    dialogStep(u"monitoring-activating"_s, u"MonitoringCloudProgressDialog"_s,
               [&] { program.click(activate); });
    dialogStep(u"monitoring-failed"_s, u"MonitoringCloudFailedDialog"_s, [&] { cloud->release(); });
    program.closeDialog();
    // From here on answers are no longer held back, so each click leads to its result dialog
    // without a release().
    cloud->hold = false;
    cloud->activation = domain::MonitoringState::orbilumeAlreadyRegistered;
    dialogStep(u"monitoring-already-registered"_s, u"MonitoringCloudAlreadyRegisteredDialog"_s,
               [&] { program.click(activate); });
    program.closeDialog();
    // The deactivation closes the menu and shows what the gateway did.
    cloud->deactivation = domain::MonitoringState::monitoringActive;
    // No openMenu() is needed here: the menu is still open from the first step, and after the
    // "already registered" answer it offers the deactivation. A state that is still active after
    // the request is what counts as a failed deactivation.
    dialogStep(
        u"monitoring-deactivation-failed"_s, u"MonitoringCloudFailedDialog"_s,
        [&] { program.click(deactivate); }, false);
    program.closeDialog();
    cloud->deactivation = domain::MonitoringState::monitoringInactive;
    dialogStep(
        u"monitoring-deactivated"_s, u"MonitoringCloudDeactivatedDialog"_s,
        [&] {
            // The failed deactivation closed the menu, so it is opened again. The gateway is still
            // registered, hence the deactivate entry.
            openMenu(deactivate);
            program.click(deactivate);
        },
        false);
    program.closeDialog();
    cloud->activation = domain::MonitoringState::monitoringActive;
    dialogStep(u"monitoring-connected"_s, u"MonitoringCloudConnectedDialog"_s, [&] {
        openMenu(activate);
        program.click(activate);
    });
    program.closeDialog();
    // The first call closes the "connected" dialog, this one the menu that stayed open below it.
    program.closeDialog();
    portal->loginStored = false;
}

} // namespace orbilume::walk
