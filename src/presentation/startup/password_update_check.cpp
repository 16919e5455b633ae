/*
 * Runs the password step by following the states of its own PasswordRequiresUpdateCubit. A
 * deferred first call of react() handles the current state, and `init` starts the check, whose
 * outcome comes back through the stream. The outcome then finishes the step, opens the forced
 * password dialog for an administrator or offers to retry. A changed password finishes the step
 * through the same callback as a check that requires nothing.
 */
#include "presentation/startup/password_update_check.h"

#include "application/users/password_requires_update_cubit.h"
#include "application/users/user_management_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/startup/change_password_dialog.h"
#include "presentation/startup/startup_dialogs.h"
#include "presentation/utils/follow.h"

#include <QTimer>

namespace orbilume::presentation {

using application::PasswordRequiresUpdateState;

// m_check is made through the member, as the parameter has been moved from by then. This needs
// m_environment to be declared before m_check in the class.
PasswordUpdateCheck::PasswordUpdateCheck(StartupEnvironment environment,
                                         std::function<void()> finish, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_finish(std::move(finish))
    , m_check(m_environment.passwordCheck())
{
    setObjectName(QStringLiteral("PasswordUpdateCheck"));
    m_states = follow(this, m_check->stream(), &PasswordUpdateCheck::react);
    // After the first frame, like every check of the startup.
    QTimer::singleShot(0, this, [this] { react(m_check->state()); });
}

PasswordUpdateCheck::~PasswordUpdateCheck()
{
    // Cancelled before the close, so that no state sent while closing reaches an element that is
    // being destroyed.
    m_states.cancel();
    core::detachClose(m_check, QStringLiteral("Closing the password check"));
}

void PasswordUpdateCheck::react(PasswordRequiresUpdateState state)
{
    if (QvOverlayHost *host = QvOverlayHost::of(this)) {
        host->hideLoader();
    }
    switch (state) {
    case PasswordRequiresUpdateState::init: check(); break;
    case PasswordRequiresUpdateState::required: {
        const std::optional<domain::User> user = m_environment.userOrDisconnect();
        // `required` can arrive both from the stream and from the deferred first call. The flag
        // keeps the second one from opening another dialog.
        if (user && user->role() == domain::UserRole::admin && !m_dialogOpen) {
            m_dialogOpen = true;
            core::detach(showPasswordUpdateDialog(*user), QStringLiteral("Forced password change"));
        }
        break;
    }
    case PasswordRequiresUpdateState::notRequired: m_finish(); break;
    case PasswordRequiresUpdateState::checkFailed:
        // The lambda holds a bare `this`, which works because the retry runs only while the
        // element passed here still exists.
        StartupDialogs::offerRetryOrLogout(this, m_environment, [this] { check(); });
        break;
    case PasswordRequiresUpdateState::checking: break;
    }
}

void PasswordUpdateCheck::check()
{
    const std::optional<domain::User> user = m_environment.userOrDisconnect();
    // userOrDisconnect() has already ended the session in this case, so there is nothing left to
    // do.
    if (!user) {
        return;
    }
    core::detach(m_check->checkPasswordRequiresUpdate(*user),
                 QStringLiteral("Checking whether the password must change"));
}

QCoro::Task<> PasswordUpdateCheck::showPasswordUpdateDialog(domain::User user)
{
    QPointer<PasswordUpdateCheck> self(this);
    const StartupEnvironment environment = m_environment;
    std::shared_ptr<application::UserManagementCubit> userManagement = environment.userManagement();
    QvDialogOptions<bool> options;
    options.barrierDismissible = false;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [environment, userManagement, user] {
            return new ChangePasswordDialog(*environment.texts, userManagement, user, true);
        },
        options);
    const std::optional<bool> changed = co_await showing;
    // This holder was made for the one dialog. It is closed before the checks below, so that it is
    // also closed when the element is gone or the dialog gave no answer.
    core::detachClose(userManagement, QStringLiteral("Closing the user management"));
    if (!self || !changed) {
        co_return;
    }
    m_dialogOpen = false;
    // The startup view may replace this element right away: nothing after it.
    m_finish();
}

} // namespace orbilume::presentation
