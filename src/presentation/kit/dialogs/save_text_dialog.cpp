/*
 * Runs a dialog with one text field and a save button that depends on both the validator and the
 * running save. Edits update m_canSave, progress reports come in through the subscription, and
 * both lead to render(), which sets the button's loading state and press handler. A press only
 * starts the save; the dialog stays open until the end of a save is reported.
 */
#include "presentation/kit/dialogs/save_text_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

// The base is initialised before m_request, so title and text are read before the request is moved
// from; the body must use m_request only.
SaveTextDialog::SaveTextDialog(SaveTextDialogRequest request, const l10n::AppLocalizations &texts)
    : QvBaseDialog(QvBaseDialogOptions{.title = request.title,
                                       .text = request.text,
                                       .content = new QWidget,
                                       .showCloseButton = false,
                                       .centered = false,
                                       .shrinkWrap = true})
    , m_request(std::move(request))
{
    QvTextFieldOptions options;
    options.hintText = m_request.hint;
    options.autofocus = true;
    // Uses m_field and, through render(), m_save, so it must not run before both are created
    // below.
    options.onChanged = [this](const QString &text) {
        const std::optional<QString> message = m_request.validate(text);
        m_field->setErrorText(message);
        m_canSave = !message;
        render();
    };
    m_field = new QvTextInputField(std::move(options));
    m_field->setObjectName(QStringLiteral("QvDialogTextField"));
    m_save = new QvTonalButton(texts.simple_text_constant_save());
    m_save->setObjectName(QStringLiteral("SaveButton"));
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(8 * Insets::scale()));
    column->addWidget(m_field);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_save);
    column->addLayout(row);
    // The field starts with the current text; until it is edited nothing
    // can be saved.
    {
        const QSignalBlocker quiet(m_field->lineEdit());
        m_field->setText(m_request.currentText);
    }
    m_field->lineEdit()->selectAll();
    // The guarded pointer makes a report that arrives after the dialog is gone do nothing.
    QPointer<SaveTextDialog> self(this);
    m_progress = m_request.follow([self](SaveProgress progress) {
        if (!self) {
            return;
        }
        if (progress == SaveProgress::ended) {
            QvBaseDialog::close(self);
        } else {
            self->render();
        }
    });
    render();
}

void SaveTextDialog::render()
{
    // Asked again on each call instead of being stored, so a dialog opened during a save starts
    // out busy.
    const bool saving = m_request.isSaving();
    m_save->setLoading(saving);
    if (m_canSave && !saving) {
        m_save->setOnPressed([this] { m_request.save(m_field->text()); });
    } else {
        m_save->setOnPressed({});
    }
}

QCoro::Task<> SaveTextDialog::show(QPointer<QWidget> context, SaveTextDialogRequest request,
                                   const l10n::AppLocalizations &texts)
{
    // The builder copies the request but keeps only the address of the texts, which must therefore
    // outlive this coroutine.
    const l10n::AppLocalizations *shownTexts = &texts;
    auto builder = [request, shownTexts] { return new SaveTextDialog(request, *shownTexts); };
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(context, std::move(builder), std::move(options));
    co_await showing;
}

} // namespace orbilume::presentation
