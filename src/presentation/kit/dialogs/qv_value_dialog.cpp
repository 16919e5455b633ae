/*
 * Creates the two buttons of a value dialog, places them under its content and passes on how
 * confirm closes. The confirm button starts with an empty close, so a derived dialog has to call
 * setConfirmClose before confirm can return a value.
 */
#include "presentation/kit/dialogs/qv_value_dialog.h"

namespace orbilume::presentation {

QvValueDialogBase::QvValueDialogBase(const l10n::AppLocalizations &texts, const QString &title,
                                     const QString &text, std::optional<QString> confirmText)
    : QvBaseDialog({.title = title, .text = text})
    , m_cancel(new QvDialogCancelButton(texts))
    , m_confirm(new QvDialogConfirmButton(texts, std::move(confirmText), {}))
{}

void QvValueDialogBase::setValueContent(QWidget *content)
{
    setContent(new QvDialogButtons(content, {m_cancel, QvDialogButtons::flexibleSpace, m_confirm}));
}

void QvValueDialogBase::setConfirmClose(QvDialogClose close)
{
    m_confirm->setClose(std::move(close));
}

// Holds true from the start, so confirm is enabled at once; without a content builder only the
// buttons are laid out.
QvValueDialog<bool> *makeQvConfirmationDialog(const l10n::AppLocalizations &texts,
                                              const QString &title, const QString &text)
{
    return new QvValueDialog<bool>(texts, title, text, {}, QvButtonData<bool>{{}, true});
}

} // namespace orbilume::presentation
