/*
 * Tells the user that the required firmware version cannot be installed, naming that version in
 * the text, and leaves a single button that closes with true.
 */
#include "presentation/firmware/mandatory_firmware_update_not_available_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"

namespace orbilume::presentation {

MandatoryFirmwareUpdateNotAvailableDialog::MandatoryFirmwareUpdateNotAvailableDialog(
    const l10n::AppLocalizations &texts, const domain::FirmwareVersion &mandatoryVersion)
    : QvBaseDialog({
        .title = texts.dashboard_fw_update_title_mandatory(),
        .text = texts.dashboard_fw_update_mandatory_not_available(mandatoryVersion.toString()),
    })
{
    setAllowsBackNavigation(false);
    auto *confirm =
        new QvDialogConfirmButton(texts, texts.simple_text_constant_confirm(), qvClosingWith(true));
    confirm->setObjectName(QStringLiteral("FirmwareUpdateImpossibleButton"));
    // The message is already complete in the base dialog's text, so no content widget is passed,
    // only the button with flexible space before it.
    setContent(new QvDialogButtons(nullptr, {QvDialogButtons::flexibleSpace, confirm}));
}

} // namespace orbilume::presentation
