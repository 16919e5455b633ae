/*
 * Asks for an address besides the user name and password, and logs in with what was typed. The
 * constructor adds the address field to those of LoginDialog, has build lay them out, then starts
 * the lookup for the last address. Edits of the address start further lookups, and pressing
 * connect sends the field's current text.
 */
#include "presentation/connection/insert_credentials_dialog.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/login_messages.h"
#include "presentation/connection/login_sources.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/text_input_formatter.h"

namespace orbilume::presentation {

namespace {

QvBaseDialogOptions frame(const l10n::AppLocalizations &texts)
{
    QvBaseDialogOptions options;
    options.title = texts.simple_text_constant_desktop_login_manual_tile_title();
    options.text = texts.manual_connection_modal_subtitle();
    return options;
}

} // namespace

InsertCredentialsDialog::InsertCredentialsDialog(std::shared_ptr<LoginSources> sources,
                                                 const l10n::AppLocalizations &texts)
    : LoginDialog(std::move(sources), texts, frame(texts),
                  QStringLiteral("InsertCredentialsDialog"))
{
    QvTextFieldOptions options;
    options.hintText = texts.simple_text_constant_ip_address();
    options.inputFormatters = {InputFormatters::ipFormatter()};
    // Passing true clears the password when nothing is stored for the new address, so the password
    // of one address does not stay behind for another.
    options.onChanged = [this](const QString &address) {
        core::detach(lookUp(address, true), QStringLiteral("Looking up a remembered login"));
    };
    options.onSubmitted = [this](const QString &) { m_userName->lineEdit()->setFocus(); };
    options.autofocus = true;
    m_address = new QvTextInputField(options);
    m_address->setObjectName(QStringLiteral("InsertCredentialsDialogIpAddressInputField"));
    // Must come before the lookups, which need the remember row that build creates, and after
    // m_address is made, since showMessages writes to it.
    build(m_address);

    core::detach(m_sources->resetFailureEvent(), QStringLiteral("Clearing the last login failure"));
    if (const std::optional<QString> last = m_sources->lastManualConnectedAddress()) {
        m_address->setText(*last);
        m_address->lineEdit()->selectAll();
        core::detach(lookUp(*last, true), QStringLiteral("Looking up a remembered login"));
    }
    // This virtual call reaches the override because this class's constructor body is already
    // running; from LoginDialog's constructor it would not.
    showMessages(LoginMessages::of(m_sources->connectionState(), m_texts));
}

void InsertCredentialsDialog::showMessages(const LoginMessages &messages)
{
    m_address->setErrorText(messages.address);
    m_password->setErrorText(messages.password);
}

// No serial number is known for a typed address, so none is passed on.
void InsertCredentialsDialog::connectCallback()
{
    sendLogin(m_address->text(), std::nullopt);
}

} // namespace orbilume::presentation
