// The gateway administration: the user management with its dialogs, the
// network settings of the stand-in (a Wi-Fi DR gateway: Wi-Fi and one
// Ethernet port), and the rename and reset dialogs of the dashboard menu.

#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_form_field.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

namespace {

// Finds the named widget through require() and casts it to a text form field. A widget of another
// type raises a WalkFailure with the name in it, so the result is not null and callers can chain
// calls on it.
presentation::QvTextInputFormField *formField(const WalkedProgram &program, const QString &name)
{
    auto *field = qobject_cast<presentation::QvTextInputFormField *>(program.require(name));
    if (!field) {
        throw WalkFailure(u"\"%1\" is no form field"_s.arg(name));
    }
    return field;
}

// The steps build on one another and cannot be reordered: the user "guest" made here is the one
// whose details, settings and deletion follow, so the list ends without it. The last click goes
// back from the user management, because the next area starts from the dashboard menu again.
void walkUsers(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(u"user-management"_s, u"UserTile-administrator"_s,
              [&] { program.chooseInDashboardMenu(u"UserManagementMenuButton"_s); });
    walk.step(u"create-user-dialog"_s, u"CreateUserNameTextField"_s,
              [&] { program.click(u"UserManagementAddButton"_s); });
    // Typing alone brings up the error, as the confirm button is not clicked. The two passwords
    // differ as well, but the step waits only for the error at the name. The dialog stays open,
    // and the next step goes on with its fields.
    walk.step({.name = u"create-user-refused"_s,
               .shows = u"CreateUserNameTextField"_s,
               .action =
                   [&] {
                       program.type(u"CreateUserNameTextField"_s, u"Guest 1"_s);
                       program.type(u"CreateUserPassword1TextField"_s, u"Guest-pass1"_s);
                       program.type(u"CreateUserPassword2TextField"_s, u"Guest-pass2"_s);
                   },
               .ready = [&] { return program.errorOf(u"CreateUserNameTextField"_s).has_value(); }});
    // The first password field still holds "Guest-pass1" from the refused attempt. Typing the same
    // into the second field makes the two match, so only the name and the repetition are entered
    // again.
    walk.step({.name = u"user-created"_s, .shows = u"UserManagementUserList"_s, .action = [&] {
                   program.type(u"CreateUserNameTextField"_s, u"guest"_s);
                   program.type(u"CreateUserPassword2TextField"_s, u"Guest-pass1"_s);
                   program.click(u"CreateUserDialogConfirmButton"_s);
                   // The user management waits 300 ms of virtual time after
                   // the gateway's answer; virtual time runs no faster than
                   // the wall clock, so that the pending request does not
                   // time out.
                   program.waitAdvancingClock(u"the user created"_s, 300ms, 300ms,
                                              [&] { return program.visible(u"UserTile-guest"_s); });
               }});
    walk.step(u"user-details"_s, u"UserManagementDetailsRoutePage"_s,
              [&] { program.click(u"UserTile-guest"_s); });
    walk.step({.name = u"user-settings"_s,
               .shows = u"UserDetailsDeletePasswordButton"_s,
               .action = [&] { program.click(u"UserDetailsSettingsButton"_s); },
               .ready =
                   [&] {
                       // The picture once the sheet has slid in.
                       const auto *sheet =
                           program.window()->findChild<presentation::QvSideSheetRoute *>();
                       // Until the sheet exists the search gives null, which counts as not ready,
                       // so the check can be repeated from the moment of the click.
                       return sheet && !sheet->isSliding();
                   }});
    walk.step(u"delete-user-question"_s, u"QvDialogConfirm"_s,
              [&] { program.click(u"UserDetailsDeletePasswordButton"_s); });
    walk.step(
        {.name = u"user-deleted"_s, .shows = u"UserManagementOverviewRoutePage"_s, .action = [&] {
             program.click(u"QvDialogConfirm"_s);
             // Both conditions are needed: the overview page alone could already be in view while
             // the deleted user's tile is still listed.
             program.waitAdvancingClock(u"the user deleted"_s, 300ms, 300ms, [&] {
                 return program.visible(u"UserManagementOverviewRoutePage"_s)
                        && !program.visible(u"UserTile-guest"_s);
             });
         }});
    program.click(u"AppBarBackButton"_s);
}

// Nothing is stored here: the Wi-Fi password dialog is cancelled, and the edits are dropped at the
// save reminder. The gateway keeps the network settings it had.
void walkNetworkSettings(ProgramWalk &walk, WalkedProgram &program)
{
    // The Wi-Fi switch alone would not show that the Ethernet port's settings are there too. The
    // step therefore also waits for the address mode of eth0, which a later step clicks.
    walk.step({.name = u"network-settings"_s,
               .shows = u"NetworkSettingsWifiSwitch"_s,
               .action = [&] { program.chooseInDashboardMenu(u"NetworkSettingsButton"_s); },
               .ready = [&] { return program.visible(u"Interfaceeth0AddressModeManual"_s); }});
    walk.step(u"network-settings-client"_s, u"NetworkSettingsNetworkList"_s,
              [&] { program.click(u"NetworkSettingsClientMode"_s); });
    walk.step(u"wifi-password-dialog"_s, u"WifiPasswordDialogPasswordInputField"_s,
              [&] { program.click(u"NetworkListItem"_s); });
    // Closes the password dialog without joining the network, so that the settings page below it
    // can be used again.
    program.click(u"CancelButton"_s);
    // Choosing the manual mode brings up the address rows and leaves an unsaved edit on the page.
    // The back button in the next step then leads to the save reminder instead of straight out.
    walk.step({.name = u"network-settings-manual-ethernet"_s,
               .shows = u"Interfaceeth0Address"_s,
               .action = [&] { program.click(u"Interfaceeth0AddressModeManual"_s); },
               .ready =
                   [&] {
                       // The address rows in view on a small window too.
                       return program.scrollTo(u"Interfaceeth0Gateway"_s);
                   }});
    walk.step(u"network-settings-save-reminder"_s, u"SaveReminderDialogCancelButton"_s,
              [&] { program.click(u"AppBarBackButton"_s); });
    // "Discard" drops the edits and leaves the page.
    program.click(u"SaveReminderDialogCancelButton"_s);
    // The next area opens the dashboard menu, so the page has to be gone before this function
    // returns.
    program.waitFor(u"the network settings closed"_s,
                    [&] { return !program.visible(u"NetworkSettingsRoutePage"_s); });
}

// Each dialog is brought to a refused input and then closed, so neither the rename nor the reset
// takes effect. The gateway stays usable for the areas walked afterwards.
void walkDialogs(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(u"hostname-dialog"_s, u"HostnameDialogApplyButton"_s,
              [&] { program.chooseInDashboardMenu(u"RenameHostnameMenuButton"_s); });
    walk.step({.name = u"hostname-refused"_s,
               .shows = u"HostnameDialogTextField"_s,
               .action =
                   [&] {
                       // The field is emptied first so that "lobby_1" is the whole input and not
                       // an addition to the present name. The keys are sent one by one to the
                       // inner line edit, as a user would type them, which is why it needs the
                       // focus.
                       auto *field = formField(program, u"HostnameDialogTextField"_s);
                       field->lineEdit()->setFocus();
                       field->lineEdit()->clear();
                       QTest::keyClicks(field->lineEdit(), u"lobby_1"_s);
                   },
               .ready =
                   [&] {
                       // The apply button is not clicked: the error text appears from the typing
                       // alone, and its presence ends the wait.
                       return formField(program, u"HostnameDialogTextField"_s)
                           ->box()
                           ->errorText()
                           .has_value();
                   }});
    program.closeDialog();
    walk.step(u"reset-dialog"_s, u"ResetConfirmationButton"_s,
              [&] { program.chooseInDashboardMenu(u"ResetMenuButton"_s); });
    // A wrong password keeps the dialog and the gateway as they are.
    walk.step({.name = u"reset-wrong-password"_s,
               .shows = u"ResetConfirmationButton"_s,
               .action =
                   [&] {
                       program.type(u"PasswordInputField"_s, u"Wrong-pass1"_s);
                       program.click(u"ResetConfirmationButton"_s);
                   },
               .ready = [&] { return program.errorOf(u"PasswordInputField"_s).has_value(); }});
    program.closeDialog();
}

} // namespace

// Each part opens its pages from the dashboard menu and has to leave them again before the next
// part starts. The dashboard tab is opened at the end to give the following area a known starting
// page.
void walkAdmin(ProgramWalk &walk, WalkedProgram &program)
{
    walkUsers(walk, program);
    walkNetworkSettings(walk, program);
    walkDialogs(walk, program);
    program.openTab(u"DashboardTabRouter"_s);
}

} // namespace orbilume::walk
