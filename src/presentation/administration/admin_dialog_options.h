#pragma once

#include "presentation/kit/dialogs/show_qv_dialog.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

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

/// Shows the dialog `builder` makes; once it has closed, `afterwards` runs
/// while `context` still exists.
template<typename T, typename Builder>
QCoro::Task<> showThen(QPointer<QWidget> context, Builder builder, QvDialogOptions<T> options,
                       std::function<void()> afterwards = {})
{
    auto showing = showQvDialog<T>(context, std::move(builder), std::move(options));
    co_await showing;
    if (context && afterwards) {
        afterwards();
    }
}

/// Shows the dialog `builder` makes, then closes `holder`, which was made
/// for this opening only.
template<typename T, typename Builder, typename Holder>
QCoro::Task<> showThenClose(QPointer<QWidget> context, Builder builder, QvDialogOptions<T> options,
                            std::shared_ptr<Holder> holder)
{
    auto showing = showQvDialog<T>(context, std::move(builder), std::move(options));
    co_await showing;
    auto closing = holder->close();
    co_await closing;
}

} // namespace orbilume::presentation
