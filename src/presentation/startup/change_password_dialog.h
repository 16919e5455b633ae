#pragma once

#include "application/utils/update_state.h"
#include "core/subscription.h"
#include "domain/orbilume_system/input_error.h"
#include "domain/orbilume_system/user.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <memory>

namespace orbilume::application {
class UserManagementCubit;
}

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvPasswordInputField;
class QvTonalButton;

/// Changes a user's password: the new one twice, checked by the password
/// rule as it is typed, and the old one for the administrator. The forced
/// variant of the startup cannot be left without success; it asks for the
/// old password only when the administrator logged in without one. The
/// dialog closes with true once the change is done, saying so in a snack
/// bar, and stays open, showing "Incorrect password", when the gateway
/// refused it. Enter in a field confirms once the entries allow it.
class ChangePasswordDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    ChangePasswordDialog(const l10n::AppLocalizations &texts,
                         std::shared_ptr<application::UserManagementCubit> userManagement,
                         domain::User user, bool forced);

    /// Whether the old password is asked for.
    static bool showsOldPasswordField(const domain::User &user, bool forced);
    /// The error text of a new password that breaks the password rule.
    static std::optional<QString> passwordValidityMessage(domain::InputErrorReason validity,
                                                          const l10n::AppLocalizations &texts);

    QvPasswordInputField *oldPasswordField() const { return m_oldPassword; }
    QvPasswordInputField *newPasswordField() const { return m_newPassword; }
    QvPasswordInputField *repeatPasswordField() const { return m_repeatPassword; }
    QvTonalButton *confirmButton() const { return m_confirm; }

private:
    /// What a change of the state starts (the dialog closes, the page goes on).
    void react(const application::UpdateStateValue<domain::User> &state);
    static QvBaseDialogOptions frame(const l10n::AppLocalizations &texts, bool forced);
    void onNewPasswordChanged(const QString &text);
    /// Enter in a field: confirms when the entries allow it, else focuses `next`.
    void submit(QvPasswordInputField *next);
    bool confirmable() const;
    void confirm();
    void render();

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::UserManagementCubit> m_userManagement;
    domain::User m_user;
    domain::InputErrorReason m_validity = domain::InputErrorReason::none;
    bool m_passwordsMatch = false;
    bool m_wrongOldPassword = false;
    QvPasswordInputField *m_oldPassword = nullptr;
    QvPasswordInputField *m_newPassword;
    QvPasswordInputField *m_repeatPassword;
    QvTonalButton *m_confirm;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
