/*
 * Asks for the password before the gateway's configuration is reset and follows the reset through
 * a shared state holder. The dialog stores no progress of its own: confirm starts the reset, the
 * states that follow arrive in react, and render reads the current kind back from the holder to
 * set the error text and the button. A reset that has been executed calls the disconnect function
 * instead of drawing again.
 */
#include "orbilume_reset_dialog.h"

#include "admin_dialog_options.h"
#include "password_limits.h"

#include "application/gateway/orbilume_configuration_reset_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using Kind = application::OrbilumeConfigurationResetState::Kind;

namespace {

// A free function taking the texts, because the base class is constructed before m_texts is set.
QvBaseDialogOptions frame(const l10n::AppLocalizations &texts)
{
    QvBaseDialogOptions options;
    options.title = texts.simple_text_constant_reset_configuration();
    return options;
}

// The row has no parent yet; the layout it is added to takes it over.
QWidget *bullet(const QString &text)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Insets::px(Insets::sm()));
    layout->addWidget(new QvAppIcon(AppIcons::checkCircle, 20));
    layout->addWidget(new QvLabel(text, qvTheme().texts.sectionHeader), 1);
    return row;
}

} // namespace

OrbilumeResetDialog::OrbilumeResetDialog(
    const l10n::AppLocalizations &texts,
    std::shared_ptr<application::OrbilumeConfigurationResetCubit> reset,
    std::function<void()> disconnect)
    : QvBaseDialog(frame(texts))
    , m_texts(texts)
    , m_reset(std::move(reset))
    , m_disconnect(std::move(disconnect))
{
    const QvTextStyle muted = qvTheme().texts.infoTileText;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    column->addWidget(new QvLabel(
        texts.reset_dialog_info_text_1() + u'\n' + texts.reset_dialog_info_text_2(), muted));
    column->addWidget(new QvLabel(texts.reset_dialog_info_text_bullet_point_header(),
                                  qvTheme().texts.sectionHeader));
    for (const QString &deleted :
         {texts.reset_dialog_info_text_bullet_point_participants(),
          texts.reset_dialog_info_text_bullet_point_structure(),
          texts.simple_text_constant_groups(2), texts.simple_text_constant_scenes(2),
          texts.reset_dialog_info_text_bullet_point_users()}) {
        column->addWidget(bullet(deleted));
    }
    column->addWidget(new QvLabel(texts.reset_dialog_info_text_password_request(), muted));
    QvTextFieldOptions options;
    options.hintText = texts.simple_text_constant_password();
    // A valid password may be as long as this; the field must take it whole.
    options.maxLength = kPasswordMaxLength;
    options.autofocus = true;
    // Submitting the field takes the same path as the button.
    options.onSubmitted = [this](const QString &) { confirm(); };
    m_password = new QvPasswordInputField(options);
    m_password->setObjectName(QStringLiteral("PasswordInputField"));
    column->addWidget(m_password);
    // Created without an action; the render call at the end of the constructor supplies it.
    m_confirm = new QvTonalButton(texts.simple_text_constant_confirm());
    m_confirm->setObjectName(QStringLiteral("ResetConfirmationButton"));
    column->addWidget(m_confirm, 0, Qt::AlignRight);
    setContent(content);

    m_states = follow(this, m_reset->stream(), &OrbilumeResetDialog::react);
    // Draws the holder's present state, which may be other than the initial one because the holder
    // comes from outside.
    render();
}

void OrbilumeResetDialog::react(const application::OrbilumeConfigurationResetState &state)
{
    if (state.kind == Kind::executed) {
        // The function must not be empty, since calling an empty std::function throws. Returning
        // right after it leaves the widgets alone, as ending the session may also end the dialog.
        m_disconnect();
        return;
    }
    render();
}

void OrbilumeResetDialog::confirm()
{
    // The button has no action while the password is being validated, but submitting the field
    // still gets here; without this check it would start a second reset.
    if (m_reset->state().kind == Kind::validating) {
        return;
    }
    core::detach(m_reset->resetOrbilume(m_password->text()),
                 QStringLiteral("Resetting the gateway"));
}

void OrbilumeResetDialog::render()
{
    const Kind kind = m_reset->state().kind;
    // Any kind other than failed clears the message, so a new attempt removes the error of the
    // last one as soon as it is validating.
    m_password->setErrorText(kind == Kind::failed
                                 ? std::optional(m_texts.dialog_wrong_password_or_username_text())
                                 : std::nullopt);
    m_confirm->setLoading(kind == Kind::validating);
    m_confirm->setOnPressed(kind == Kind::validating ? QvButton::Action()
                                                     : QvButton::Action([this] { confirm(); }));
}

// The builder captures its own copies of the holder and the disconnect function, so it does not
// depend on this call's arguments. The texts go in as a pointer and the dialog keeps a reference
// to them, so they have to outlive it.
void showResetDialog(QWidget *context, const l10n::AppLocalizations &texts,
                     std::shared_ptr<application::OrbilumeConfigurationResetCubit> reset,
                     std::function<void()> disconnect)
{
    const l10n::AppLocalizations *shown = &texts;
    core::detach(showThenClose(
                     context,
                     [shown, reset, disconnect] {
                         return new OrbilumeResetDialog(*shown, reset, disconnect);
                     },
                     logged<bool>(QStringLiteral("OrbilumeResetDialog")), reset),
                 QStringLiteral("Resetting the gateway"));
}

} // namespace orbilume::presentation
