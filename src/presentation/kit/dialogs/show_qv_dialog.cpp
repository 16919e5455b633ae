#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation::detail {

void logDialog(const QString &what, const QString &label)
{
    core::QvLogger::instance().logData(QStringLiteral(">>> %1 %2").arg(what, label));
}

QCoro::Task<std::any> awaitDialog(QPointer<QWidget> context, QvBaseDialog *dialog,
                                  bool barrierDismissible)
{
    QvOverlayHost *host = QvOverlayHost::of(context);
    if (host == nullptr) {
        delete dialog;
        co_return std::any();
    }
    host->hideLoader();
    auto *route = new QvDialogRoute(dialog, {.barrierDismissible = barrierDismissible,
                                             .backDismissible = dialog->allowsBackNavigation()});
    auto ending = host->push(route);
    const std::any result = co_await ending;
    co_return result;
}

} // namespace orbilume::presentation::detail
