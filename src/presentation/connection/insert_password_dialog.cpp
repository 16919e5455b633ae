/*
 * Logs in to one advertised gateway, so the address and serial number come from the advertisement
 * and not from a field. The constructor lays out the shared fields alone, looks up stored
 * credentials by serial number and shows the current login state. Connecting sends the advertised
 * IP together with that serial number.
 */
#include "presentation/connection/insert_password_dialog.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/login_messages.h"
#include "presentation/connection/login_sources.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/unbroken_text.h"

#include <QTimer>

namespace orbilume::presentation {

namespace {

QvBaseDialogOptions frame(const l10n::AppLocalizations &texts, const QString &serialNumber)
{
    QvBaseDialogOptions options;
    options.title = texts.simple_text_constant_login_title();
    options.text = texts.connection_modal_subtitle(unbrokenText(serialNumber));
    return options;
}

} // namespace

// The base is built before m_advertisement takes over the parameter, so the serial number for the
// subtitle can still be read from it.
InsertPasswordDialog::InsertPasswordDialog(std::shared_ptr<LoginSources> sources,
                                           const l10n::AppLocalizations &texts,
                                           domain::OrbilumeAdvertisement advertisement)
    : LoginDialog(std::move(sources), texts, frame(texts, advertisement.serialNumber()),
                  QStringLiteral("InsertPasswordDialog"))
    , m_advertisement(std::move(advertisement))
{
    build(nullptr);
    // Waits for the event loop, so the focus is set after the constructor has returned. The line
    // edit is also the timer's context: if it is destroyed first, the call is dropped.
    QTimer::singleShot(0, m_password->lineEdit(),
                       [edit = m_password->lineEdit()] { edit->setFocus(); });
    core::detach(m_sources->resetFailureEvent(), QStringLiteral("Clearing the last login failure"));
    // Passing false leaves the default user name, the password field and the remember flag as they
    // are when nothing is stored for this serial number.
    core::detach(lookUp(m_advertisement.serialNumber(), false),
                 QStringLiteral("Looking up a remembered login"));
    showMessages(LoginMessages::of(m_sources->connectionState(), m_texts));
}

void InsertPasswordDialog::showMessages(const LoginMessages &messages)
{
    // The dialog has no address field: an unreachable gateway shows here.
    m_userName->setErrorText(messages.address);
    m_password->setErrorText(messages.password);
}

void InsertPasswordDialog::connectCallback()
{
    sendLogin(m_advertisement.ip(), m_advertisement.serialNumber());
}

} // namespace orbilume::presentation
