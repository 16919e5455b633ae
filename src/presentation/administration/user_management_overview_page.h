#pragma once

#include "admin_page_frame.h"

#include "core/subscription.h"
#include "domain/orbilume_system/user.h"

#include <QList>

#include <memory>

class QVBoxLayout;

namespace orbilume::application {
class GetUsersCubit;
struct GetUsersState;
class UserManagementCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The gateway's users, sorted by name, each opening its details page; the
/// app bar's "Add" opens the create-user dialog. The page owns its list and
/// management state holders and lends both to the details pages.
class UserManagementOverviewPage : public QWidget
{
    Q_OBJECT

public:
    UserManagementOverviewPage(AdminPageFrame frame,
                               std::shared_ptr<application::GetUsersCubit> users,
                               std::shared_ptr<application::UserManagementCubit> userManagement);
    ~UserManagementOverviewPage() override;

    /// Opens the create-user dialog.
    void addUser();

private:
    void followUsers(const application::GetUsersState &state);
    void renderList();
    void openDetails(const domain::User &user);

    AdminPageFrame m_frame;
    std::shared_ptr<application::GetUsersCubit> m_users;
    std::shared_ptr<application::UserManagementCubit> m_userManagement;
    QList<domain::User> m_shown;
    bool m_loading = false;
    QVBoxLayout *m_list;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
