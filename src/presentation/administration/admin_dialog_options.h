#pragma once

#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation {

/// Dialog options whose opening and closing go to the log as `label`.
template<typename T>
QvDialogOptions<T> logged(QString label)
{
    QvDialogOptions<T> options;
    options.logLabel = std::move(label);
    return options;
}

/// Dialog options without the loading overlay afterwards: nothing runs then.
template<typename T>
QvDialogOptions<T> withoutLoader()
{
    QvDialogOptions<T> options;
    options.showLoaderOverlay = false;
    return options;
}

/// A notice that only its page closes: a press beside it does nothing.
inline QvDialogOptions<bool> notDismissible()
{
    QvDialogOptions<bool> options = withoutLoader<bool>();
    options.barrierDismissible = false;
    return options;
}

} // namespace orbilume::presentation
