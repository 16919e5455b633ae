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
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/startup/change_password_dialog.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

enum class UserAction
{
    changePassword,
    deleteUser,
};

QvTextIconButton *menuEntry(const QString &text, AppIcons icon, const QString &key, bool enabled,
                            UserAction action)
{
    // An entry without a tap action is drawn muted and takes no taps; the
    // action closes the sheet the entry is in, so it learns its entry later.
    auto self = std::make_shared<QPointer<QvTextIconButton>>();
    std::function<void()> onTap;
    if (enabled) {
        onTap = [self, action] { QvSideSheet::closeWithResult(action, self->data()); };
    }
    auto *entry = new QvTextIconButton(text, icon, std::move(onTap));
    *self = entry;
    entry->setObjectName(key);
    return entry;
}

} // namespace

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
    auto *settings = new QvIconButton(AppIcons::cog, [this] { openContextMenu(); });
    settings->setObjectName(QStringLiteral("UserDetailsSettingsButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack = AdminPageFrame::popOf(this),
        .title = m_user.username().text(),
        .subtitle = admin ? texts.simple_text_constant_online() : QString(),
        .actions = {settings},
    });
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(Insets::px(Insets::xl()), Insets::px(Insets::xl()),
                               Insets::px(Insets::xl()), Insets::px(Insets::xl()));
    column->setSpacing(Insets::px(Insets::sm()));
    column->addWidget(
        new QvLabel(texts.user_management_user_role(), qvTheme().texts.sectionHeader));
    auto *role = new QvLabel(UserTile::roleName(texts, m_user.role()), qvTheme().texts.body);
    role->setObjectName(QStringLiteral("UserDetailsRole"));
    role->setContentsMargins(Insets::px(Insets::lg()), 0, 0, 0);
    column->addWidget(role);
    column->addStretch();
    m_container = m_frame.build(this, QStringLiteral("UserManagementDetailsPage"), appBar, body);

    m_list = follow(this, m_users->stream(), &UserManagementDetailsPage::checkIfUserWasDeleted);
    checkIfUserWasDeleted();
}

void UserManagementDetailsPage::checkIfUserWasDeleted()
{
    const application::GetUsersState &state = m_users->state();
    if (m_leaving || state.kind != application::GetUsersState::Kind::loaded) {
        return;
    }
    for (const domain::User &listed : state.users) {
        if (listed.username() == m_user.username()) {
            return;
        }
    }
    m_leaving = true;
    // After the current delivery: the page goes with the pop.
    QTimer::singleShot(0, this, [this] { AdminPageFrame::popOf(this)(); });
}

void UserManagementDetailsPage::openContextMenu()
{
    const l10n::AppLocalizations &texts = *m_frame.texts;
    auto *menu = new QWidget;
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::lg()));
    column->addWidget(menuEntry(texts.user_management_change_password(), AppIcons::changePassword,
                                QStringLiteral("UserDetailsChangePasswordButton"), true,
                                UserAction::changePassword));
    column->addWidget(menuEntry(texts.user_management_delete_user(), AppIcons::deleteBin,
                                QStringLiteral("UserDetailsDeletePasswordButton"),
                                m_user.role() != domain::UserRole::admin, UserAction::deleteUser));
    column->addStretch();
    auto *header = new QvLabel(texts.simple_text_constant_settings(), qvTheme().texts.menuHeader);
    core::detach(chooseSetting(menu, header), QStringLiteral("User settings"));
}

QCoro::Task<> UserManagementDetailsPage::chooseSetting(QWidget *menu, QWidget *header)
{
    const QPointer<UserManagementDetailsPage> self(this);
    auto choosing = QvSideSheet::right<UserAction>(this, menu, header);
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

void UserManagementDetailsPage::changePassword()
{
    const l10n::AppLocalizations *texts = m_frame.texts;
    auto userManagement = m_userManagement;
    const domain::User user = m_user;
    m_container->setIgnoreCommunicationError(true);
    const QPointer<QvPageContainer> container = m_container;
    core::detach(showThen(
                     this,
                     [texts, userManagement, user] {
                         return new ChangePasswordDialog(*texts, userManagement, user, false);
                     },
                     {},
                     [container] {
                         if (container) {
                             container->setIgnoreCommunicationError(false);
                         }
                     }),
                 QStringLiteral("Changing a password"));
}

void UserManagementDetailsPage::deleteUser()
{
    const l10n::AppLocalizations *texts = m_frame.texts;
    auto userManagement = m_userManagement;
    const domain::User user = m_user;
    QvDialogOptions<bool> options;
    options.onResult = [userManagement, user](bool confirmed) -> QCoro::Task<> {
        if (confirmed) {
            core::detach(userManagement->deleteUser(user), QStringLiteral("Deleting a user"));
        }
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
