/*
 * Dialog that checks a new host name while it is typed, starts the rename and waits for the
 * gateway state to tell how it ended. Three fields drive the display: m_reason holds the last
 * check, m_edited whether the user has typed, and m_busy whether a rename is running. Code that
 * changes them calls render() afterwards, which brings the field and the button in line. apply()
 * does not learn the outcome itself; react() gets it from the followed stream and closes the
 * dialog or ends the session.
 */
#include "change_hostname_dialog.h"

#include "admin_dialog_options.h"

#include "application/gateway/get_orbilume_cubit.h"
#include "application/network/network_settings_cubit.h"
#include "core/detach.h"
#include "domain/orbilume_system/hostname.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_form_field.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::GetOrbilumeState;
using application::GetOrbilumeStatus;
using domain::InputErrorReason;

namespace {

QvBaseDialogOptions frame(const l10n::AppLocalizations &texts)
{
    QvBaseDialogOptions options;
    options.title = texts.rename_hostname_dialog_title();
    return options;
}

// A gateway that still has its factory name shows its serial number instead,
// which is no host name: the field offers only a name the rule takes.
QString offeredHostname(const domain::Orbilume &gateway)
{
    const QString name = gateway.hostname();
    return domain::Hostname::isHostnameValid(name) == InputErrorReason::none ? name : QString();
}

} // namespace

// `texts` is kept as a reference and must outlive the dialog. `disconnect` is called without a
// check, so it must hold a function.
ChangeHostnameDialog::ChangeHostnameDialog(
    const l10n::AppLocalizations &texts, domain::Orbilume gateway,
    std::shared_ptr<application::NetworkSettingsCubit> networkSettings,
    std::shared_ptr<application::GetOrbilumeCubit> getOrbilume, std::function<void()> disconnect)
    : QvBaseDialog(frame(texts))
    , m_texts(texts)
    , m_networkSettings(std::move(networkSettings))
    , m_getOrbilume(std::move(getOrbilume))
    , m_disconnect(std::move(disconnect))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::med()));
    // The text is chosen once from the gateway as passed in; over its own access point the user
    // gets the variant that mentions the restart.
    auto *explanation = new QvLabel(gateway.isConnectedToOwnAccessPoint()
                                        ? texts.rename_hostname_dialog_with_restart_text()
                                        : texts.rename_hostname_dialog_text(),
                                    qvTheme().texts.body);
    explanation->setObjectName(QStringLiteral("HostnameDialogText"));
    column->addWidget(explanation);
    m_name = new QvTextInputFormField(QvTextInputFormField::Options{
        .label = {},
        .errorText = std::nullopt,
        .onChanged =
            [this](const QString &text) {
                m_reason = domain::Hostname::isHostnameValid(text);
                m_edited = true;
                render();
            },
        .onFieldSubmitted =
            [this](const QString &) {
                // Submitting from the keyboard does not go through the button, so the button's
                // condition is repeated here; otherwise an invalid name or a second rename could
                // be started.
                if (m_reason == InputErrorReason::none && !m_busy) {
                    apply();
                }
            },
        .autofocus = true,
    });
    m_name->setObjectName(QStringLiteral("HostnameDialogTextField"));
    m_name->setText(offeredHostname(gateway));
    // The offered name is checked at once, so the button is right from the start: an empty offer
    // blocks Apply, yet shows no error because m_edited is still false.
    m_reason = domain::Hostname::isHostnameValid(m_name->text());
    column->addWidget(m_name);
    m_apply = new QvTonalButton(texts.simple_text_constant_apply());
    m_apply->setObjectName(QStringLiteral("HostnameDialogApplyButton"));
    column->addWidget(m_apply, 0, Qt::AlignRight);
    setContent(content);

    m_gateway = follow(this, m_getOrbilume->stream(), &ChangeHostnameDialog::react);
    render();
}

// Reacts to two statuses and ignores the others, so the dialog stays open and busy in between. An
// available gateway counts as the end of the rename, and an error closes the dialog too.
void ChangeHostnameDialog::react(const GetOrbilumeState &state)
{
    if (state.status == GetOrbilumeStatus::orbilumeAvailable) {
        // The list is optional and may be empty; both are ruled out before the first entry is
        // read, and either case counts as not using the hotspot.
        const bool ownAccessPoint = state.orbilumes && !state.orbilumes->isEmpty()
                                    && state.orbilumes->begin()->isConnectedToOwnAccessPoint();
        if (ownAccessPoint) {
            // The hotspot's name changed: the PC has lost the gateway.
            m_disconnect();
        } else {
            close(this);
        }
    } else if (state.status == GetOrbilumeStatus::error) {
        close(this);
    }
}

// Turns a check result into the line under the field. Nullopt means no message, as for a valid
// name.
std::optional<QString> ChangeHostnameDialog::errorText(InputErrorReason reason,
                                                       const l10n::AppLocalizations &texts)
{
    switch (reason) {
    case InputErrorReason::empty: return texts.simple_text_constant_error_empty_name();
    case InputErrorReason::invalid: return texts.simple_text_constant_forbidden_characters();
    default: return std::nullopt;
    }
}

void ChangeHostnameDialog::apply()
{
    // Busy is set and drawn before the rename starts, so that neither the button nor the keyboard
    // can start another. It is not reset on success, because react() closes the dialog or
    // disconnects.
    m_busy = true;
    render();
    try {
        // The constructor checks the name again and may throw InputError, which leads to the catch
        // block before any rename is started.
        const domain::Hostname hostname(m_name->text());
        core::detach(m_networkSettings->changeHostname(hostname),
                     QStringLiteral("Renaming the gateway"));
    } catch (const domain::InputError &error) {
        m_busy = false;
        // An error that carries no reason for the host name is shown as invalid, so the button
        // stays blocked until the text changes.
        m_reason = error.hostname.value_or(InputErrorReason::invalid);
        render();
        // The focus comes after render(), which has enabled the field again: Qt gives no focus to
        // a disabled widget.
        m_name->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void ChangeHostnameDialog::render()
{
    // An empty field is only an error once the installer has typed.
    m_name->setErrorText(m_edited ? errorText(m_reason, m_texts) : std::nullopt);
    m_name->setEnabled(!m_busy);
    m_apply->setLoading(m_busy);
    // The button has an action only for a valid name with no rename running; otherwise it gets an
    // empty one.
    m_apply->setOnPressed(m_reason == InputErrorReason::none && !m_busy
                              ? QvButton::Action([this] { apply(); })
                              : QvButton::Action());
}

void showHostNameDialog(QWidget *context, const l10n::AppLocalizations &texts,
                        domain::Orbilume gateway,
                        std::shared_ptr<application::NetworkSettingsCubit> networkSettings,
                        std::shared_ptr<application::GetOrbilumeCubit> getOrbilume,
                        std::function<void()> disconnect)
{
    // The builder runs inside a coroutine and holds copies of the arguments. Only the texts are
    // held by address, so they must outlive the dialog.
    const l10n::AppLocalizations *shown = &texts;
    core::detach(showThen(
                     context,
                     [shown, gateway, networkSettings, getOrbilume, disconnect] {
                         return new ChangeHostnameDialog(*shown, gateway, networkSettings,
                                                         getOrbilume, disconnect);
                     },
                     logged<bool>(QStringLiteral("ChangeHostnameDialog"))),
                 QStringLiteral("Renaming the gateway"));
}

} // namespace orbilume::presentation
