#pragma once

#include "admin_page_frame.h"

#include "core/subscription.h"
#include "domain/orbilume_system/user.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

namespace orbilume::application {
class GetUsersCubit;
class UserManagementCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvPageContainer;

/// One user's role, with "Change password" and (not for the administrator)
/// "Delete user" in the settings sheet of the cog. It borrows the
/// overview's state holders and returns to the overview once the list no
/// longer holds its user. While the change-password dialog is open the
/// page shows no session errors, so none covers the dialog.
class UserManagementDetailsPage : public QWidget
{
    Q_OBJECT

public:
    UserManagementDetailsPage(AdminPageFrame frame, domain::User user,
                              std::shared_ptr<application::UserManagementCubit> userManagement,
                              std::shared_ptr<application::GetUsersCubit> users);

    /// Opens the settings sheet with the user's actions.
    void openContextMenu();

private:
    void checkIfUserWasDeleted();
    QCoro::Task<> chooseSetting(QWidget *menu);
    void changePassword();
    void deleteUser();

    AdminPageFrame m_frame;
    domain::User m_user;
    std::shared_ptr<application::UserManagementCubit> m_userManagement;
    std::shared_ptr<application::GetUsersCubit> m_users;
    QPointer<QvPageContainer> m_container;
    bool m_leaving = false;
    core::Subscription m_list;
};

} // namespace orbilume::presentation
