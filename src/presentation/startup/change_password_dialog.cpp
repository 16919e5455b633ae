/*
 * Lets a user set a new password, by choice or in a forced variant that back navigation cannot
 * leave. Typing updates the validity, match and wrong-password flags, and one render step turns
 * these flags and the holder's busy state into error texts and the state of the button. Confirming
 * starts the change in the holder without waiting; the outcome comes back on the holder's stream,
 * where success closes the dialog and failure marks the old password.
 */
#include "presentation/startup/change_password_dialog.h"

#include "application/users/user_management_cubit.h"
#include "core/detach.h"
#include "domain/orbilume_system/credentials.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::InputErrorReason;

namespace {

QvPasswordInputField *passwordField(const QString &hint, const QString &key,
                                    std::function<void(const QString &)> onChanged,
                                    std::function<void(const QString &)> onSubmitted)
{
    QvTextFieldOptions options;
    options.hintText = hint;
    options.onChanged = std::move(onChanged);
    options.onSubmitted = std::move(onSubmitted);
    auto *field = new QvPasswordInputField(options);
    field->setObjectName(key);
    return field;
}

} // namespace

// `userManagement` and `user` are moved into the members, so the body reads the members.
ChangePasswordDialog::ChangePasswordDialog(
    const l10n::AppLocalizations &texts,
    std::shared_ptr<application::UserManagementCubit> userManagement, domain::User user,
    bool forced)
    : QvBaseDialog(frame(texts, forced))
    , m_texts(texts)
    , m_userManagement(std::move(userManagement))
    , m_user(std::move(user))
{
    setAllowsBackNavigation(!forced);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    if (!forced) {
        column->addWidget(
            new QvLabel(texts.user_management_change_password_dialog_text(), qvTheme().texts.body));
    }
    if (showsOldPasswordField(m_user, forced)) {
        // Enter reads `m_newPassword` when it is pressed, not now, so the field created further
        // down is the one that gets the focus.
        m_oldPassword = passwordField(
            texts.user_create_old_password_hint(), QStringLiteral("ChangeUserOldPasswordTextField"),
            [this](const QString &) {
                m_wrongOldPassword = false;
                render();
            },
            [this](const QString &) { submit(m_newPassword); });
        column->addWidget(m_oldPassword);
    }
    m_newPassword = passwordField(
        texts.simple_text_constant_password(), QStringLiteral("ChangeUserPassword1TextField"),
        [this](const QString &text) { onNewPasswordChanged(text); },
        [this](const QString &) { submit(m_repeatPassword); });
    column->addWidget(m_newPassword);
    m_repeatPassword = passwordField(
        texts.user_create_password_repeat_hint(), QStringLiteral("ChangeUserPassword2TextField"),
        [this](const QString &text) {
            m_passwordsMatch = m_newPassword->text() == text;
            render();
        },
        [this](const QString &) { submit(nullptr); });
    column->addWidget(m_repeatPassword);
    // This action is provisional: the `render` at the end of the constructor replaces it by one
    // that fits the entries.
    m_confirm = new QvTonalButton(texts.simple_text_constant_confirm(), [this] { confirm(); });
    m_confirm->setObjectName(QStringLiteral("ChangeUserPasswordDialogButton"));
    column->addWidget(m_confirm, 0, Qt::AlignRight);
    setContent(content);

    // Subscribed after the widgets exist, because `react` leads to `render`, which touches them.
    m_states = follow(this, m_userManagement->stream(), &ChangePasswordDialog::react);
    render();
}

void ChangePasswordDialog::react(const application::UpdateStateValue<domain::User> &state)
{
    // Success ends here without a render; the other states go on to it, so a change of the busy
    // state shows too.
    if (state.is<application::UpdateFinished<domain::User>>()) {
        // The window stays when the dialog goes: it shows the notice.
        QvSnackBar::showSnackBar(window(), {.title = m_texts.change_password_success_title(),
                                            .message = m_texts.change_password_success(),
                                            .key = QStringLiteral("PasswordChangedSnackBar")});
        closeWithResult(true, this);
        return;
    }
    if (state.is<application::UpdateFailure<domain::User>>()) {
        m_wrongOldPassword = true;
    }
    render();
}

// Only an administrator is asked for the old password. In the forced variant a password the user
// record already holds is used instead: with a non-empty one the field is left out, with none or
// an empty one it appears.
bool ChangePasswordDialog::showsOldPasswordField(const domain::User &user, bool forced)
{
    if (user.role() != domain::UserRole::admin) {
        return false;
    }
    if (!forced) {
        return true;
    }
    return !user.password() || user.password()->text().isEmpty();
}

std::optional<QString>
ChangePasswordDialog::passwordValidityMessage(InputErrorReason validity,
                                              const l10n::AppLocalizations &texts)
{
    // Without a default label, a compiler can warn about a reason that is added later.
    switch (validity) {
    case InputErrorReason::empty: return texts.simple_text_constant_error_empty_name();
    case InputErrorReason::tooShort: return texts.user_create_error_password_too_short();
    case InputErrorReason::tooLong: return texts.user_create_error_password_too_long();
    case InputErrorReason::invalid: return texts.simple_text_constant_password_invalid();
    case InputErrorReason::none:
    case InputErrorReason::wrong: break;
    }
    return std::nullopt;
}

// Runs while the base class is being built, so it may use nothing but its parameters.
QvBaseDialogOptions ChangePasswordDialog::frame(const l10n::AppLocalizations &texts, bool forced)
{
    QvBaseDialogOptions options;
    options.title =
        forced ? texts.change_password_dialog_title() : texts.user_management_change_password();
    if (forced) {
        options.text = texts.change_password_dialog_text();
    }
    return options;
}

void ChangePasswordDialog::onNewPasswordChanged(const QString &text)
{
    m_validity = domain::Password::isValid(text);
    // The match is checked from this side too: after "abcd" in both fields, changing this one to
    // "abcde" must end the match at once.
    m_passwordsMatch = text == m_repeatPassword->text();
    render();
}

// Enter leads from the old password to the new one, then to the repetition, which has no next
// field. Each step confirms instead when the entries already allow it.
void ChangePasswordDialog::submit(QvPasswordInputField *next)
{
    // Enter confirms once the entries allow it; before that it moves on.
    if (confirmable()) {
        confirm();
    } else if (next) {
        // With the tab reason a QLineEdit selects its text, as it does when reached by keyboard.
        next->lineEdit()->setFocus(Qt::TabFocusReason);
    }
}

bool ChangePasswordDialog::confirmable() const
{
    // The busy check keeps a second change from starting while one is running.
    return m_validity == InputErrorReason::none && m_passwordsMatch
           && !m_userManagement->isCurrentlyBusy();
}

// Enter and the button both pass `confirmable` first, so the repeated text equals the new
// password. For a user who is no administrator the old password stays nullopt.
void ChangePasswordDialog::confirm()
{
    std::optional<QString> oldPassword;
    if (m_user.role() == domain::UserRole::admin) {
        // Hidden in the forced variant: the password the administrator logged in with.
        if (m_oldPassword) {
            oldPassword = m_oldPassword->text();
        } else if (m_user.password()) {
            oldPassword = m_user.password()->text();
        }
    }
    core::detach(m_userManagement->changePassword(m_user, m_repeatPassword->text(), oldPassword),
                 QStringLiteral("Changing a password"));
}

void ChangePasswordDialog::render()
{
    m_newPassword->setErrorText(passwordValidityMessage(m_validity, m_texts));
    // A mismatch is shown only once both fields have text: with "abcd" and an empty repetition
    // there is no error, yet the dialog cannot be confirmed.
    const bool bothTyped = !m_newPassword->text().isEmpty() && !m_repeatPassword->text().isEmpty();
    m_repeatPassword->setErrorText(bothTyped && !m_passwordsMatch ? std::optional(
                                       m_texts.user_create_error_password_missmatch())
                                                                  : std::nullopt);
    if (m_oldPassword) {
        m_oldPassword->setErrorText(m_wrongOldPassword
                                        ? std::optional(m_texts.dialog_wrong_password_text())
                                        : std::nullopt);
    }
    m_confirm->setLoading(m_userManagement->isCurrentlyBusy());
    m_confirm->setOnPressed(confirmable() ? QvButton::Action([this] { confirm(); })
                                          : QvButton::Action());
}

} // namespace orbilume::presentation
