/*
 * Builds the whole question in its constructor and keeps no state of its own. The mandatory flag
 * changes only wording: title, text, the label of the offered version and the left button. The
 * layout and the results are the same in both cases, so the opener reads the answer from the bool
 * the dialog closes with.
 */
#include "presentation/firmware/firmware_update_question_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

FirmwareUpdateQuestionDialog::FirmwareUpdateQuestionDialog(
    const l10n::AppLocalizations &texts, bool mandatory,
    const domain::FirmwareVersion &currentVersion, const domain::FirmwareVersion &updateVersion)
    : QvBaseDialog({
        .title = mandatory ? texts.dashboard_fw_update_title_mandatory()
                           : texts.dashboard_fw_update_title(),
        .text = mandatory ? texts.dashboard_fw_update_text_mandatory()
                          : texts.dashboard_fw_update_text(),
    })
{
    setObjectName(QStringLiteral("FirmwareUpdateQuestionDialog"));
    // Without back navigation the answer has to come from one of the two buttons.
    setAllowsBackNavigation(false);
    // Both version lines share one parent widget, because the button row at the end takes a single
    // content widget.
    auto *versions = new QWidget;
    auto *column = new QVBoxLayout(versions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    const QvTextStyle style = qvTheme().texts.body;
    auto *current = new QvLabel(texts.dashboard_fw_update_current_version() + QStringLiteral(": ")
                                    + currentVersion.toString(),
                                style);
    current->setObjectName(QStringLiteral("FirmwareCurrentVersion"));
    column->addWidget(current);
    // The colon and the version are appended here, so the translated labels have to come without
    // them.
    auto *update = new QvLabel((mandatory ? texts.dashboard_fw_update_mandatory_version()
                                          : texts.dashboard_fw_update_new_version())
                                   + QStringLiteral(": ") + updateVersion.toString(),
                               style);
    update->setObjectName(QStringLiteral("FirmwareUpdateVersion"));
    column->addWidget(update);

    // Cancel and Skip both give false. An opener that treats a refused mandatory update
    // differently must go by the flag it passed in.
    auto *left = new QvDialogCancelButton(
        texts, mandatory ? texts.simple_text_constant_cancel() : texts.simple_text_constant_skip(),
        qvClosingWith(false));
    left->setObjectName(QStringLiteral("UpdateLeftButton"));
    auto *right = new QvTonalButton(texts.simple_text_constant_update(),
                                    [this] { closeWithResult(true, this); });
    right->setObjectName(QStringLiteral("UpdateRightButton"));
    // The list order is the order of the row: refusal first, update last, with the flexible space
    // between them.
    setContent(new QvDialogButtons(versions, {left, QvDialogButtons::flexibleSpace, right}));
}

} // namespace orbilume::presentation
