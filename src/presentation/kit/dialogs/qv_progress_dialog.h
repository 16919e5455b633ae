#pragma once

#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"

#include <optional>

namespace orbilume::presentation {

class QvLinearProgressIndicator;

/// A running operation: an indeterminate bar and `progressText`. It has no
/// buttons; its opener closes it. Back navigation may end it only when
/// `cancelButtonData` is given (the button itself is never drawn).
class QvProgressDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    QvProgressDialog(const QString &title, const QString &progressText, const QString &text = {},
                     std::optional<QvButtonData<bool>> cancelButtonData = std::nullopt);

    /// Fills the bar to `fraction` (0 to 1) once the operation knows how far
    /// it is; none runs the indeterminate bar again.
    void setProgress(std::optional<qreal> fraction);

private:
    QvLinearProgressIndicator *m_bar;
};

} // namespace orbilume::presentation
