/*
 * Shows the making of one protocol, driven by the holder's state stream. Two subscriptions receive
 * the states: react starts the creation on the initial state, and render writes progress, outcome
 * and file path into the widgets. The constructor also runs both on the current state, so a holder
 * that was reset beforehand starts its work as soon as the dialog is built. m_progress and
 * m_finished carry what is known from one state to the next.
 */
#include "acceptance_protocol_dialog.h"

#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

using namespace application;

// The dialog keeps texts as a reference and reads it on later states, so the table must outlive
// the dialog.
AcceptanceProtocolDialog::AcceptanceProtocolDialog(
    const l10n::AppLocalizations &texts, std::shared_ptr<AcceptanceProtocolCubit> protocol,
    AcceptanceProtocolEntries entries)
    : QvBaseDialog(QvBaseDialogOptions{
        .title = texts.acceptance_protocol_loading_dialog_title(),
        .text = texts.acceptance_protocol_loading_dialog_text(),
    })
    , m_texts(texts)
    , m_protocol(std::move(protocol))
    , m_entries(std::move(entries))
{
    setAllowsBackNavigation(false);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new QvLinearProgressIndicator(0);
    m_bar->setObjectName(QStringLiteral("AcceptanceProtocolDialogProgressBar"));
    column->addWidget(m_bar);
    column->addSpacing(Insets::px(Insets::med()));
    m_status = new QvLabel(QString(), qvTheme().texts.body);
    m_status->setObjectName(QStringLiteral("AcceptanceProtocolDialogProgressText"));
    column->addWidget(m_status);
    // Where the written file lies: a desktop may have nothing that opens it
    // for the installer when Share is pressed.
    m_file = new QvLabel(QString(), qvTheme().texts.body);
    m_file->setObjectName(QStringLiteral("AcceptanceProtocolDialogFilePath"));
    m_file->hide();
    column->addWidget(m_file);
    column->addSpacing(Insets::px(Insets::xxxl()));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    auto protocolHolder = m_protocol;
    // The cancellation is detached, so the dialog closes without waiting for it to end.
    auto *cancel = new QvOutlineButton(texts.simple_text_constant_cancel(), [this, protocolHolder] {
        core::detach(protocolHolder->cancel(), QStringLiteral("Cancelling the protocol"));
        close(this);
    });
    cancel->setObjectName(QStringLiteral("AcceptanceProtocolDialogCancelButton"));
    buttons->addWidget(cancel);
    buttons->addStretch();
    m_share = new QvTonalButton(texts.simple_text_constant_share());
    m_share->setObjectName(QStringLiteral("AcceptanceProtocolDialogOpenPdfButton"));
    buttons->addWidget(m_share);
    column->addLayout(buttons);
    setContent(content);

    m_reactions = follow(this, m_protocol->stream(), &AcceptanceProtocolDialog::react);
    m_states = follow(this, m_protocol->stream(), &AcceptanceProtocolDialog::render);
    // Both calls come last because render writes to the widgets built above. The state is read
    // again for render, so a change that react caused by starting the creation is already shown.
    react(m_protocol->state());
    render(m_protocol->state());
}

AcceptanceProtocolDialog::~AcceptanceProtocolDialog()
{
    // Ends both subscriptions before the members and child widgets that react and render use are
    // destroyed.
    m_reactions.cancel();
    m_states.cancel();
}

void AcceptanceProtocolDialog::react(const AcceptanceProtocolState &state)
{
    // After a finished run, a return to the initial state does not create the file a second time.
    if (std::holds_alternative<AcceptanceProtocolInitialState>(state) && !m_finished) {
        m_progress = 0;
        core::detach(m_protocol->startCreatePdf(m_entries.accepter, m_entries.comment,
                                                m_entries.engineer, m_entries.name),
                     QStringLiteral("Creating the protocol"));
    }
}

void AcceptanceProtocolDialog::render(const AcceptanceProtocolState &state)
{
    bool failed = false;
    if (const auto *update = std::get_if<AcceptanceProtocolUpdateState>(&state)) {
        m_progress = update->progress;
        m_finished = update->finished;
    } else if (const auto *failure = std::get_if<AcceptanceProtocolFailureState>(&state)) {
        // A failure brings the progress it reached, so the bar does not fall back to zero.
        m_progress = failure->progress;
        failed = true;
    }
    // m_progress is a percentage while the bar takes 0 to 1: 45 gives 0.45. Dividing by the
    // integer 100 would give 0 for every value below 100.
    m_bar->setValue(m_finished ? 1.0 : m_progress / 100.0);
    if (failed) {
        m_status->setText(m_texts.error_dialog_title_unknown_error() + QLatin1Char('\n')
                          + m_texts.error_dialog_info_unknown_error());
        m_status->setColor(qvTheme().colorScheme.error);
    } else {
        m_status->setText(m_finished ? m_texts.simple_text_constant_process_finished()
                                     : QString::number(m_progress) + QStringLiteral(" %"));
        m_status->setColor(QColor());
    }
    const std::optional<QString> &path = m_protocol->path();
    // The label stays empty, and therefore hidden, until the run is finished and the holder knows
    // a path.
    m_file->setText(m_finished && path ? QDir::toNativeSeparators(*path) : QString());
    m_file->setVisible(!m_file->text().isEmpty());
    if (m_finished) {
        m_share->setOnPressed([this] { closeWithResult(true, this); });
    } else {
        // Before the end there is no file to share, so the handler is taken away.
        m_share->setOnPressed({});
    }
}

} // namespace orbilume::presentation
