/*
 * Ties a dialog to the overlay host of its context's window: dialogRoute wraps it in a route, and
 * awaitDialog opens that route for callers that expect no value.
 */
#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation::detail {

void logDialog(const QString &what, const QString &label)
{
    core::QvLogger::instance().logData(QStringLiteral(">>> %1 %2").arg(what, label));
}

QvDialogRoute *dialogRoute(const QPointer<QWidget> &context, QvBaseDialog *dialog,
                           bool barrierDismissible)
{
    QvOverlayHost *host = QvOverlayHost::of(context);
    if (host == nullptr) {
        // No route will take the dialog over, so it is deleted here.
        delete dialog;
        return nullptr;
    }
    host->hideLoader();
    return new QvDialogRoute(dialog, {.barrierDismissible = barrierDismissible,
                                      .backDismissible = dialog->allowsBackNavigation()});
}

QCoro::Task<> awaitDialog(QPointer<QWidget> context, QvBaseDialog *dialog, bool barrierDismissible)
{
    QvDialogRoute *route = dialogRoute(context, dialog, barrierDismissible);
    // A null route goes with an empty context, even if the caller's widget still exists.
    return QvOverlayHost::open(route ? std::move(context) : QPointer<QWidget>(), route);
}

} // namespace orbilume::presentation::detail
