#pragma once

#include "core/qv_logger.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/overlays/qv_dialog_route.h"
#include "presentation/kit/overlays/qv_overlay_host.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace orbilume::presentation {

/// Builds the dialog to show; the route takes it.
using QvDialogBuilder = std::function<QvBaseDialog *()>;

/// How `showQvDialog` shows a dialog and what it runs afterwards.
template<typename T>
struct QvDialogOptions
{
    /// A press beside the dialog closes it without a result.
    bool barrierDismissible = true;
    /// Non-empty: ">>> open <label>" and ">>> close <label>" go to the log.
    QString logLabel;
    /// Run with a result (never together with onResult).
    std::function<QCoro::Task<>()> onConfirm;
    /// Run with the result when there is no onConfirm.
    std::function<QCoro::Task<>(T)> onResult;
    /// Run when the dialog ended without a result.
    std::function<QCoro::Task<>()> onCancel;
    /// The loading overlay blocks the window while a callback runs.
    bool showLoaderOverlay = true;
};

namespace detail {

void logDialog(const QString &what, const QString &label);

/// The route of `dialog` over `context`'s window, with the loading overlay
/// hidden; null (and the dialog deleted) when the window has no host.
QvDialogRoute *dialogRoute(const QPointer<QWidget> &context, QvBaseDialog *dialog,
                           bool barrierDismissible);

/// Shows `dialog` on the host of `context`'s window and returns the T it
/// ends with; none when there is no host or it ended without a value.
template<typename T>
QCoro::Task<std::optional<T>> awaitDialog(QPointer<QWidget> context, QvBaseDialog *dialog,
                                          bool barrierDismissible)
{
    QvDialogRoute *route = dialogRoute(context, dialog, barrierDismissible);
    return QvOverlayHost::open<T>(route ? std::move(context) : QPointer<QWidget>(), route);
}

/// `awaitDialog` for a dialog that ends without a value (a waiting dialog).
QCoro::Task<> awaitDialog(QPointer<QWidget> context, QvBaseDialog *dialog, bool barrierDismissible);

/// Whether what `Builder` makes may be awaited as a T: a dialog class that
/// names the type it ends with (`using Result = ...`) only as that type.
template<typename T, typename Builder>
constexpr bool endsAs()
{
    using Dialog = std::remove_pointer_t<std::invoke_result_t<Builder &>>;
    if constexpr (requires { typename Dialog::Result; }) {
        return std::is_same_v<typename Dialog::Result, T>;
    }
    return true;
}

} // namespace detail

/// The one way to open a dialog: shows what `builder` makes on the overlay
/// host of `context`'s window and returns its result (`false` is a result;
/// none means cancelled, dismissed or closed by back navigation). While the
/// dialog is open the loading overlay is hidden. Afterwards, only while
/// `context` still exists, the matching callback runs under the loading
/// overlay: onConfirm or else onResult with a result, onCancel without one.
/// A dialog class that names its `Result` is awaited only as that type.
template<typename T, typename Builder = QvDialogBuilder>
QCoro::Task<std::optional<T>> showQvDialog(QPointer<QWidget> context, Builder builder,
                                           QvDialogOptions<T> options = {})
{
    static_assert(detail::endsAs<T, Builder>(), "the dialog ends with another type");
    if (!options.logLabel.isEmpty()) {
        detail::logDialog(QStringLiteral("open"), options.logLabel);
    }
    auto showing = detail::awaitDialog<T>(context, builder(), options.barrierDismissible);
    const std::optional<T> result = co_await showing;

    std::exception_ptr failure;
    if (context) {
        QPointer<QvOverlayHost> host = QvOverlayHost::of(context);
        if (options.showLoaderOverlay && host) {
            host->showLoader();
        }
        try {
            if (result && options.onConfirm) {
                auto confirming = options.onConfirm();
                co_await confirming;
            } else if (result && options.onResult) {
                auto handling = options.onResult(*result);
                co_await handling;
            } else if (!result && options.onCancel) {
                auto cancelling = options.onCancel();
                co_await cancelling;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (options.showLoaderOverlay && host) {
            host->hideLoader();
        }
    }
    if (!options.logLabel.isEmpty()) {
        detail::logDialog(QStringLiteral("close"), options.logLabel);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return result;
}

/// Opens dialogs that a press beside them cannot close, without log lines
/// or callbacks (the session's error dialogs). It has no state.
class QvDialogs
{
public:
    /// A plain dialog that a press beside it closes (a hint, a reminder):
    /// no log lines, no callbacks and no loading overlay of its own.
    template<typename T, typename Builder = QvDialogBuilder>
    static QCoro::Task<std::optional<T>> showPlain(QPointer<QWidget> context, Builder builder)
    {
        static_assert(detail::endsAs<T, Builder>(), "the dialog ends with another type");
        return detail::awaitDialog<T>(std::move(context), builder(), true);
    }

    template<typename T, typename Builder = QvDialogBuilder>
    QCoro::Task<std::optional<T>> show(QPointer<QWidget> context, Builder builder)
    {
        static_assert(detail::endsAs<T, Builder>(), "the dialog ends with another type");
        return detail::awaitDialog<T>(std::move(context), builder(), false);
    }
};

} // namespace orbilume::presentation
