/*
 * Shows one user and runs the two actions on that user, a password change and a deletion. The
 * constructor lays the page out and then watches the shared user list. A choice in the side sheet
 * comes back as a UserAction to the coroutine that awaits the sheet, and from there a dialog is
 * started as a detached task. A confirmed deletion does not close the page itself: the page leaves
 * when the list reports a loaded state without the user's name.
 */
#include "user_management_details_page.h"

#include "admin_dialog_options.h"
#include "user_tile.h"

#include "application/users/get_users_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/startup/change_password_dialog.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// The result type of the settings sheet. It has no value for cancelling, because chooseSetting
// receives an optional and takes an empty one as no choice.
enum class UserAction
{
    changePassword,
    deleteUser,
};

} // namespace

// The page keeps its own copy of the user, and nothing here replaces it later: name, role and the
// actions on offer are those from the moment the page was opened.
UserManagementDetailsPage::UserManagementDetailsPage(
    AdminPageFrame frame, domain::User user,
    std::shared_ptr<application::UserManagementCubit> userManagement,
    std::shared_ptr<application::GetUsersCubit> users)
    : m_frame(std::move(frame))
    , m_user(std::move(user))
    , m_userManagement(std::move(userManagement))
    , m_users(std::move(users))
{
    setObjectName(QStringLiteral("UserManagementDetailsRoutePage"));
    const l10n::AppLocalizations &texts = *m_frame.texts;
    const bool admin = m_user.role() == domain::UserRole::admin;
    // The app bar's gear as on every page.
    auto *settings = new QvAppBarActionButton({}, AppIcons::cog, [this] { openContextMenu(); });
    settings->button()->setObjectName(QStringLiteral("UserDetailsSettingsButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack = AdminPageFrame::popOf(this),
        .title = m_user.username().text(),
        .subtitle = admin ? texts.simple_text_constant_online() : QString(),
        .actions = {settings},
    });
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The page padding is the only side margin, as on every page.
    column->setContentsMargins(0, Insets::px(Insets::xl()), 0, Insets::px(Insets::xl()));
    column->setSpacing(Insets::px(Insets::sm()));
    column->addWidget(
        new QvLabel(texts.user_management_user_role(), qvTheme().texts.sectionHeader));
    auto *role = new QvLabel(UserTile::roleName(texts, m_user.role()), qvTheme().texts.body);
    role->setObjectName(QStringLiteral("UserDetailsRole"));
    // Indented below its label (the label paints from its own edge, so the
    // indent is the layout's).
    auto *indented = new QHBoxLayout;
    indented->setContentsMargins(Insets::px(Insets::lg()), 0, 0, 0);
    indented->addWidget(role);
    column->addLayout(indented);
    column->addStretch();
    // Kept because changePassword switches this container's communication errors off and on. As a
    // QPointer it turns null when the container is destroyed.
    m_container = m_frame.build(this, QStringLiteral("UserManagementDetailsPage"), appBar, body);

    m_list = follow(this, m_users->stream(), &UserManagementDetailsPage::checkIfUserWasDeleted);
    // The list may have been loaded without this user before the subscription began, so the state
    // it already has is checked by hand as well.
    checkIfUserWasDeleted();
}

// Compares by user name alone, so a changed role keeps the page open. For a page about "anna", a
// loaded list of "admin" and "anna" returns from inside the loop, while a list of just "admin"
// runs through it and starts the pop.
void UserManagementDetailsPage::checkIfUserWasDeleted()
{
    const application::GetUsersState &state = m_users->state();
    // A list that is still loading or has failed says nothing about the user, so just a loaded one
    // is searched. m_leaving stops a second pop from being scheduled when another list arrives
    // before the timer fires.
    if (m_leaving || state.kind != application::GetUsersState::Kind::loaded) {
        return;
    }
    for (const domain::User &listed : state.users) {
        if (listed.username() == m_user.username()) {
            return;
        }
    }
    // Not reset anywhere, since the page is on its way out. The timer has the page as its context,
    // so the pop is dropped if the page is destroyed first.
    m_leaving = true;
    // After the current delivery: the page goes with the pop.
    QTimer::singleShot(0, this, [this] { AdminPageFrame::popOf(this)(); });
}

void UserManagementDetailsPage::openContextMenu()
{
    const l10n::AppLocalizations &texts = *m_frame.texts;
    // An entry's action closes the sheet the menu is in with the entry's
    // choice, so it learns the menu later.
    auto shown = std::make_shared<QPointer<QWidget>>();
    // Both actions share one holder, which is still empty while the entries are being built. It is
    // read on the tap, by which time the menu has been stored in it.
    const auto choose = [shown](UserAction action) {
        return [shown, action] { QvSideSheet::closeWithResult(action, shown->data()); };
    };
    // The administrator's delete entry stays visible but disabled. The role is tested here alone;
    // deleteUser does not look at it again.
    QWidget *menu = QvContextMenu::withMenuList({{
        .title = texts.simple_text_constant_settings(),
        .entries =
            {
                {.key = QStringLiteral("UserDetailsChangePasswordButton"),
                 .label = texts.user_management_change_password(),
                 .icon = AppIcons::changePassword,
                 .onTap = choose(UserAction::changePassword)},
                {.key = QStringLiteral("UserDetailsDeletePasswordButton"),
                 .label = texts.user_management_delete_user(),
                 .icon = AppIcons::deleteBin,
                 .onTap = choose(UserAction::deleteUser),
                 .enabled = m_user.role() != domain::UserRole::admin,
                 .destructive = true},
            },
    }});
    *shown = menu;
    core::detach(chooseSetting(menu), QStringLiteral("User settings"));
}

// Waits for the sheet and then starts the chosen dialog. The page can disappear during the wait,
// for instance when the list drops its user, so no member may be used after the wait before self
// has been checked.
QCoro::Task<> UserManagementDetailsPage::chooseSetting(QWidget *menu)
{
    const QPointer<UserManagementDetailsPage> self(this);
    auto choosing = QvSideSheet::right<UserAction>(this, menu);
    const std::optional<UserAction> chosen = co_await choosing;
    if (!self || !chosen) {
        co_return;
    }
    if (*chosen == UserAction::changePassword) {
        changePassword();
    } else {
        deleteUser();
    }
}

// Values the dialog needs are copied into locals first, because the detached task can outlast the
// page. The texts are passed as a plain pointer and must therefore live longer than the dialog.
void UserManagementDetailsPage::changePassword()
{
    const l10n::AppLocalizations *texts = m_frame.texts;
    auto userManagement = m_userManagement;
    const domain::User user = m_user;
    // Paired with the callback below that sets it back to false. Without that second call the page
    // would go on ignoring communication errors after the dialog.
    m_container->setIgnoreCommunicationError(true);
    const QPointer<QvPageContainer> container = m_container;
    core::detach(showThen(
                     this,
                     [texts, userManagement, user] {
                         return new ChangePasswordDialog(*texts, userManagement, user, false);
                     },
                     QvDialogOptions<bool>{},
                     [container] {
                         // The page, and the container with it, may have gone while the dialog was
                         // open.
                         if (container) {
                             container->setIgnoreCommunicationError(false);
                         }
                     }),
                 QStringLiteral("Changing a password"));
}

// Asks before deleting. The page stays open after a confirmation until checkIfUserWasDeleted sees
// a list without the user.
void UserManagementDetailsPage::deleteUser()
{
    const l10n::AppLocalizations *texts = m_frame.texts;
    auto userManagement = m_userManagement;
    const domain::User user = m_user;
    QvDialogOptions<bool> options;
    // Captures the shared holder and a copy of the user instead of the page, so a confirmed
    // deletion can start even if the page no longer exists.
    options.onResult = [userManagement, user](bool confirmed) -> QCoro::Task<> {
        if (confirmed) {
            // Detached, so that the result handler ends without waiting for the deletion.
            core::detach(userManagement->deleteUser(user), QStringLiteral("Deleting a user"));
        }
        // Makes the lambda a coroutine although it awaits nothing; without it the body would be a
        // plain function that returns no task.
        co_return;
    };
    core::detach(showThen(
                     this,
                     [texts] {
                         // Filled member by member: the designated form trips a false
                         // "maybe uninitialized" of the optimising compiler.
                         QvAlertDialogOptions question;
                         question.title = texts->user_management_delete_user();
                         question.text = texts->user_management_delete_user_dialog_text();
                         // The values on the two buttons are what onResult receives: false for
                         // cancel, which does nothing, and true for confirm.
                         question.buttonData =
                             QvButtonData<bool>{texts->simple_text_constant_cancel(), false};
                         question.secondButtonData =
                             QvButtonData<bool>{texts->simple_text_constant_confirm(), true};
                         return new QvAlertDialog(*texts, std::move(question));
                     },
                     std::move(options)),
                 QStringLiteral("Deleting a user"));
}

} // namespace orbilume::presentation
