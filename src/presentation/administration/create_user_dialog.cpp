/*
 * Dialog that collects a name and a password typed twice, and creates the user through the user
 * management cubit. Each field's change handler updates only the checks it affects and then calls
 * render(), which derives the messages and the button from them. The dialog keeps no busy flag of
 * its own: the cubit is asked for that on each render(). The result of create() comes back through
 * the followed stream to react(), which closes the dialog or redraws it.
 */
#include "create_user_dialog.h"

#include "application/users/user_management_cubit.h"
#include "core/detach.h"
#include "domain/orbilume_system/credentials.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/startup/change_password_dialog.h"
#include "presentation/utils/follow.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::InputErrorReason;

namespace {

QvBaseDialogOptions frame(const l10n::AppLocalizations &texts)
{
    QvBaseDialogOptions options;
    options.title = texts.user_create_title();
    options.text = texts.user_create_subtitle();
    return options;
}

QvTextFieldOptions fieldOptions(const QString &hint, std::function<void(const QString &)> changed)
{
    QvTextFieldOptions options;
    options.hintText = hint;
    options.onChanged = std::move(changed);
    return options;
}

} // namespace

CreateUserDialog::CreateUserDialog(const l10n::AppLocalizations &texts,
                                   std::shared_ptr<application::UserManagementCubit> userManagement)
    : QvBaseDialog(frame(texts))
    , m_texts(texts)
    , m_userManagement(std::move(userManagement))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    QvTextFieldOptions nameOptions =
        fieldOptions(texts.simple_text_constant_name(), [this](const QString &text) {
            m_nameValidity = domain::Username::isValid(text);
            render();
        });
    nameOptions.autofocus = true;
    m_name = new QvTextInputField(nameOptions);
    m_name->setObjectName(QStringLiteral("CreateUserNameTextField"));
    column->addWidget(m_name);
    // This handler reads m_repeat, which is created only further down, so it must not run before
    // the constructor has got that far.
    m_password = new QvPasswordInputField(
        fieldOptions(texts.simple_text_constant_password(), [this](const QString &text) {
            m_passwordValidity = domain::Password::isValid(text);
            // Both password handlers compare the two fields, because either one may be changed
            // last: going back to correct the first password must update the match as well.
            m_passwordsMatch = text == m_repeat->text();
            render();
        }));
    m_password->setObjectName(QStringLiteral("CreateUserPassword1TextField"));
    column->addWidget(m_password);
    m_repeat = new QvPasswordInputField(
        fieldOptions(texts.user_create_password_repeat_hint(), [this](const QString &text) {
            m_passwordsMatch = text == m_password->text();
            render();
        }));
    m_repeat->setObjectName(QStringLiteral("CreateUserPassword2TextField"));
    column->addWidget(m_repeat);
    m_create = new QvTonalButton(texts.simple_text_constant_create());
    m_create->setObjectName(QStringLiteral("CreateUserDialogConfirmButton"));
    column->addWidget(m_create, 0, Qt::AlignRight);
    setContent(content);

    // Following starts after all the fields and the button exist, since react() may call render(),
    // which uses every one of them.
    m_states = follow(this, m_userManagement->stream(), &CreateUserDialog::react);
    render();
}

// Success closes with the result true, so the opener can tell it from a failure, which closes
// without a result. Any other state redraws, which is how the start of the work reaches the
// button.
void CreateUserDialog::react(const application::UpdateStateValue<domain::User> &state)
{
    if (state.is<application::UpdateFinished<domain::User>>()) {
        closeWithResult(true, this);
    } else if (state.is<application::UpdateFailure<domain::User>>()) {
        close(this);
    } else {
        render();
    }
}

// The reasons without a text are listed rather than caught by a default, so a compiler that checks
// switches can point out a newly added reason. They all end in nullopt, which means no message.
std::optional<QString> CreateUserDialog::nameValidityMessage(InputErrorReason validity,
                                                             const l10n::AppLocalizations &texts)
{
    switch (validity) {
    case InputErrorReason::empty: return texts.simple_text_constant_error_empty_name();
    case InputErrorReason::tooLong: return texts.simple_text_constant_error_name_too_long();
    case InputErrorReason::invalid: return texts.user_create_error_invalid_name();
    case InputErrorReason::tooShort:
    case InputErrorReason::none:
    case InputErrorReason::wrong: break;
    }
    return std::nullopt;
}

// All three checks must hold. Matching alone is not enough, as two empty passwords match too.
bool CreateUserDialog::confirmable() const
{
    return m_nameValidity == InputErrorReason::none && m_passwordValidity == InputErrorReason::none
           && m_passwordsMatch;
}

// Reads the fields at the moment of the press and checks nothing itself; it relies on render()
// offering this action only while confirmable() holds.
void CreateUserDialog::create()
{
    core::detach(m_userManagement->createUser(m_name->text(), m_password->text()),
                 QStringLiteral("Creating a user"));
}

void CreateUserDialog::render()
{
    m_name->setErrorText(nameValidityMessage(m_nameValidity, m_texts));
    m_password->setErrorText(
        ChangePasswordDialog::passwordValidityMessage(m_passwordValidity, m_texts));
    // A mismatch is shown only once both fields have text. With "abc" typed first, an empty repeat
    // shows nothing, "ab" shows the error and "abc" clears it. The button is blocked by the
    // mismatch in the first two cases alike.
    const bool bothTyped = !m_password->text().isEmpty() && !m_repeat->text().isEmpty();
    m_repeat->setErrorText(bothTyped && !m_passwordsMatch
                               ? std::optional(m_texts.user_create_error_password_missmatch())
                               : std::nullopt);
    const bool busy = m_userManagement->isCurrentlyBusy();
    m_create->setLoading(busy);
    // While the cubit is busy the button has no action, so a second press cannot create the user
    // twice.
    m_create->setOnPressed(confirmable() && !busy ? QvButton::Action([this] { create(); })
                                                  : QvButton::Action());
}

} // namespace orbilume::presentation
