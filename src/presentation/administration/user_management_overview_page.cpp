/*
 * Lists the users as tiles and keeps them in step with the shared list state. A state goes through
 * followUsers, which updates m_shown and m_loading, and renderList then rebuilds the tiles from
 * these two fields alone. A tap pushes a details page that works on the same two state holders.
 * The destructor closes both holders, so this page has to outlive the details pages it opens.
 */
#include "user_management_overview_page.h"

#include "admin_dialog_options.h"
#include "create_user_dialog.h"
#include "user_tile.h"

#include "application/users/get_users_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::GetUsersState;

UserManagementOverviewPage::UserManagementOverviewPage(
    AdminPageFrame frame, std::shared_ptr<application::GetUsersCubit> users,
    std::shared_ptr<application::UserManagementCubit> userManagement)
    : m_frame(std::move(frame))
    , m_users(std::move(users))
    , m_userManagement(std::move(userManagement))
{
    setObjectName(QStringLiteral("UserManagementOverviewRoutePage"));
    const l10n::AppLocalizations &texts = *m_frame.texts;
    auto *add = new QvAppBarActionButton(texts.simple_text_constant_add(), AppIcons::userAdd,
                                         [this] { addUser(); });
    add->button()->setObjectName(QStringLiteral("UserManagementAddButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack = AdminPageFrame::popOf(this),
        .title = texts.simple_text_constant_user_management(),
        .actions = {add},
    });
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("UserManagementUserList"));
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    // Pushes the tiles to the top and stays the last item as long as the page lives; renderList
    // relies on that.
    m_list->addStretch();
    m_frame.build(this, QStringLiteral("UserManagementOverviewPage"), appBar, body);

    m_states = follow(this, m_users->stream(), &UserManagementOverviewPage::followUsers);
    // Takes over the state the list already has. If that is still the initial one, this call also
    // starts the first load.
    followUsers(m_users->state());
}

UserManagementOverviewPage::~UserManagementOverviewPage()
{
    // Comes before the holders are closed, so that a state sent while closing cannot reach a page
    // that is being destroyed.
    m_states.cancel();
    // The page owns both holders; pages above it only borrowed them.
    core::detachClose(m_users, QStringLiteral("Closing the user list"));
    core::detachClose(m_userManagement, QStringLiteral("Closing the user management"));
}

void UserManagementOverviewPage::followUsers(const GetUsersState &state)
{
    switch (state.kind) {
    case GetUsersState::Kind::initial:
        // Set before the load starts: a state delivered during the call could already clear the
        // flag, and setting it afterwards would undo that.
        m_loading = true;
        core::detach(m_users->loadUsers(), QStringLiteral("Loading the users"));
        break;
    case GetUsersState::Kind::loading: m_loading = true; break;
    case GetUsersState::Kind::loaded: {
        // Sorting works on a copy, as the state belongs to the holder and is shared with the
        // details pages.
        m_shown = QList<domain::User>(state.users.begin(), state.users.end());
        // By name alone, by character codes: the administrator keeps its place.
        std::sort(m_shown.begin(), m_shown.end(), [](const domain::User &a, const domain::User &b) {
            // Upper case sorts before lower case: "Zoe" comes before "adam", because Z has code 90
            // and a has code 97.
            return a.username().text() < b.username().text();
        });
        m_loading = false;
        break;
    }
    // Returns instead of breaking, so a failure leaves the tiles on screen as they are.
    case GetUsersState::Kind::failure: return;
    }
    renderList();
}

void UserManagementOverviewPage::renderList()
{
    // Takes from the front until just the stretch is left. With three tiles the count is 4, and
    // the loop runs three times.
    while (m_list->count() > 1) {
        QLayoutItem *item = m_list->takeAt(0);
        // A layout item does not own its widget, so the tile and the item taken out are deleted
        // separately.
        delete item->widget();
        delete item;
    }
    const l10n::AppLocalizations &texts = *m_frame.texts;
    if (m_loading) {
        m_list->insertWidget(0, new UserTile(texts, std::nullopt, true, true, {}));
        return;
    }
    // Inserting at index i puts each tile behind the previous one and still in front of the
    // stretch. The tap handler holds its own copy of the user, since m_shown may be replaced
    // before the tap.
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const domain::User user = m_shown.at(i);
        m_list->insertWidget(
            static_cast<int>(i),
            new UserTile(texts, user, false, i == 0, [this, user] { openDetails(user); }));
    }
}

void UserManagementOverviewPage::openDetails(const domain::User &user)
{
    // Without a router above the page, a tap has no effect.
    if (StackRouter *router = StackRouter::of(this)) {
        router->push(UserManagementDetailsRoute(UserManagementDetailsRouteArgs{
            .user = user,
            .userManagementCubit = m_userManagement,
            .getUsersCubit = m_users,
        }));
    }
}

void UserManagementOverviewPage::addUser()
{
    const l10n::AppLocalizations *texts = m_frame.texts;
    auto userManagement = m_userManagement;
    core::detach(
        showThen(
            this, [texts, userManagement] { return new CreateUserDialog(*texts, userManagement); },
            QvDialogOptions<bool>{}),
        QStringLiteral("Creating a user"));
}

} // namespace orbilume::presentation
