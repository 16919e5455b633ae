#pragma once

#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"

#include <optional>

namespace orbilume::presentation {

/// A running operation: an indeterminate bar and `progressText`. It has no
/// buttons; its opener closes it. Back navigation may end it only when
/// `cancelButtonData` is given (the button itself is never drawn).
class QvProgressDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    QvProgressDialog(const QString &title, const QString &progressText, const QString &text = {},
                     std::optional<QvButtonData<bool>> cancelButtonData = std::nullopt);
};

} // namespace orbilume::presentation
