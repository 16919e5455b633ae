#pragma once

#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"

namespace orbilume::presentation {

/// What an alert shows.
struct QvAlertDialogOptions
{
    QString title;
    QString text;
    std::optional<AppIcons> icon;
    QWidget *content = nullptr;
    /// The only button's data, or the cancel button's when a second is given.
    QvButtonData<bool> buttonData;
    /// The confirm button's data; with it the first becomes the cancel button.
    std::optional<QvButtonData<bool>> secondButtonData;
};

/// A centred alert: one confirm button that returns true, or a cancel
/// button (the first data's text and value) and a confirm button.
class QvAlertDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    QvAlertDialog(const l10n::AppLocalizations &texts, QvAlertDialogOptions options);
};

} // namespace orbilume::presentation
