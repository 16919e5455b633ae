#include "presentation/kit/dialogs/save_reminder_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"

#include <QHBoxLayout>

namespace orbilume::presentation {

SaveReminderDialog::SaveReminderDialog(const l10n::AppLocalizations &texts,
                                       std::function<void()> onSave, std::function<void()> onCancel)
    : QvBaseDialog(
        {.title = texts.dialog_save_reminder_title(), .text = texts.dialog_save_reminder_text()})
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Insets::px(Insets::xs()));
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
    layout->addWidget(discard);
    layout->addStretch(1);
    layout->addWidget(save);
    setContent(row);
}

} // namespace orbilume::presentation
