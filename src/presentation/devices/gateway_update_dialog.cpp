/*
 * Shows a firmware update that runs elsewhere and lets the user stop following it. All widgets are
 * built once; render() then refills the texts, the bar and the choice of button from each state of
 * the update cubit. The constructor draws the cubit's current state itself and takes later ones
 * from its stream.
 */
#include "gateway_update_dialog.h"

#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::GatewayFirmwareUpdateState;
using application::GatewayUpdateState;

GatewayUpdateDialog::GatewayUpdateDialog(std::shared_ptr<application::GatewayUpdateCubit> update,
                                         const l10n::AppLocalizations &texts, QWidget *parent)
    : QvBaseDialog(QvBaseDialogOptions{}, parent)
    , m_update(std::move(update))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("GatewayUpdateDialog"));
    setAllowsBackNavigation(false);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    m_title = new QvLabel({}, qvTheme().texts.dialogTitle);
    m_title->setObjectName(QStringLiteral("GatewayUpdateDialogTitle"));
    m_text = new QvLabel({}, qvTheme().texts.body);
    m_text->setObjectName(QStringLiteral("GatewayUpdateDialogText"));
    m_progress = new QvLinearProgressIndicator(0);
    m_progress->setObjectName(QStringLiteral("GatewayUpdateDialogProgress"));
    m_button = new QvOutlineButton(texts.simple_text_constant_cancel(), [this] {
        // The pointer is copied before closing because closing may end the dialog's life, and with
        // it m_update. After the close, nothing here may touch a member.
        auto update = m_update;
        QvBaseDialog::close(this);
        core::detach(update->stopUpdate(), QStringLiteral("stopping the update progress"));
    });
    m_button->setObjectName(QStringLiteral("GatewayUpdateDialogCancel"));
    // "OK" reads the same in every language.
    m_done = new QvOutlineButton(QStringLiteral("OK"), [this] { QvBaseDialog::close(this); });
    m_done->setObjectName(QStringLiteral("GatewayUpdateDialogOk"));
    column->addWidget(m_title);
    column->addSpacing(Insets::px(Insets::sm()));
    column->addWidget(m_text);
    column->addSpacing(Insets::px(Insets::xl()));
    column->addWidget(m_progress);
    column->addSpacing(Insets::px(Insets::xl()));
    column->addWidget(m_button, 0, Qt::AlignRight);
    column->addWidget(m_done, 0, Qt::AlignRight);
    setContent(content);
    // render() writes to both labels, the bar and both buttons, so it must not run before all of
    // them exist.
    render(m_update->state());
    m_states = follow(this, m_update->stream(), &GatewayUpdateDialog::render);
}

void GatewayUpdateDialog::render(const GatewayUpdateState &state)
{
    const bool failed = state.kind == GatewayUpdateState::Kind::failure;
    // A state that is neither failed nor loaded counts as running, so a dialog opened before the
    // first report shows the running texts and Cancel. Once loaded, any update state other than
    // runningUpdate counts as done.
    const bool running =
        !failed
        && (!state.isLoaded() || state.updateState == GatewayFirmwareUpdateState::runningUpdate);
    if (failed) {
        m_title->setText(m_texts.simple_text_constant_error_occurred());
        m_text->setText(m_texts.error_dialog_info_unknown_error());
    } else {
        m_title->setText(running ? m_texts.device_management_gateway_update_dialog_title()
                                 : m_texts.device_management_gateway_update_dialog_done_title());
        m_text->setText(running ? m_texts.device_management_gateway_update_dialog_text()
                                : m_texts.device_management_gateway_update_dialog_done_text());
    }
    // Before anything is loaded there is no progress to read, so the bar stands at 0.
    m_progress->setValue(state.isLoaded() ? state.updateProgress : 0);
    // The two buttons exclude each other. A failure is not running, so it too is left with OK.
    m_button->setVisible(running);
    m_done->setVisible(!running);
}

} // namespace orbilume::presentation
