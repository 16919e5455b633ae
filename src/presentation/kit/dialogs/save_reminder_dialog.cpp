#include "presentation/kit/dialogs/save_reminder_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"
#include "presentation/kit/qv_button.h"

namespace orbilume::presentation {

SaveReminderDialog::SaveReminderDialog(const l10n::AppLocalizations &texts,
                                       std::function<void()> onSave, std::function<void()> onCancel)
    : QvBaseDialog(
        {.title = texts.dialog_save_reminder_title(), .text = texts.dialog_save_reminder_text()})
{
    auto *discard = new QvOutlineButton(texts.simple_text_constant_discard(), [this, onCancel] {
        // The dialog may be gone once onCancel runs: nothing after it touches it.
        closeWithResult(SaveReminderAction::cancel, this);
        if (onCancel) {
            onCancel();
        }
    });
    discard->setObjectName(QStringLiteral("SaveReminderDialogCancelButton"));
    auto *save = new QvTonalButton(texts.simple_text_constant_save(), [this, onSave] {
        if (onSave) {
            onSave();
        }
        closeWithResult(SaveReminderAction::save, this);
    });
    save->setObjectName(QStringLiteral("SaveReminderDialogSaveButton"));
    // The buttons stand as far below the text as in every other dialog.
    setContent(new QvDialogButtons(nullptr, {discard, QvDialogButtons::flexibleSpace, save}));
}

} // namespace orbilume::presentation
