/*
 * Turns the alert's options into a row of buttons and hands that row, with the optional content
 * above it, to the base frame.
 */
#include "presentation/kit/dialogs/qv_alert_dialog.h"

namespace orbilume::presentation {

QvAlertDialog::QvAlertDialog(const l10n::AppLocalizations &texts, QvAlertDialogOptions options)
    : QvBaseDialog(
        {.title = options.title, .text = options.text, .centered = true, .icon = options.icon})
{
    std::vector<QWidget *> buttons;
    if (options.secondButtonData) {
        buttons = {QvDialogCancelButton::from(texts, options.buttonData),
                   QvDialogButtons::flexibleSpace,
                   QvDialogConfirmButton::from(texts, options.secondButtonData->setValue(true))};
    } else {
        // setValue keeps the caller's label but replaces the value, so a press returns true even
        // if buttonData held false or none.
        buttons = {QvDialogConfirmButton::from(texts, options.buttonData.setValue(true))};
    }
    setContent(new QvDialogButtons(options.content, std::move(buttons)));
}

} // namespace orbilume::presentation
