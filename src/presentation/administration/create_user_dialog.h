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
class QvTextInputField;
class QvTonalButton;

/// Creates a controller: a name of lower-case letters and a password typed
/// twice, checked as they are typed. "Create" is offered once all three
/// are right; the dialog closes with true when the user exists, and
/// without a result when the gateway refused.
class CreateUserDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    CreateUserDialog(const l10n::AppLocalizations &texts,
                     std::shared_ptr<application::UserManagementCubit> userManagement);

    static std::optional<QString> nameValidityMessage(domain::InputErrorReason validity,
                                                      const l10n::AppLocalizations &texts);

private:
    /// What a change of the state starts (the dialog closes, the page goes on).
    void react(const application::UpdateStateValue<domain::User> &state);
    bool confirmable() const;
    void create();
    void render();

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::UserManagementCubit> m_userManagement;
    // No message until the first keystroke.
    domain::InputErrorReason m_nameValidity = domain::InputErrorReason::tooShort;
    domain::InputErrorReason m_passwordValidity = domain::InputErrorReason::none;
    bool m_passwordsMatch = false;
    QvTextInputField *m_name;
    QvPasswordInputField *m_password;
    QvPasswordInputField *m_repeat;
    QvTonalButton *m_create;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
