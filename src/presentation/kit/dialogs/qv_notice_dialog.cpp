#include "qv_notice_dialog.h"

#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_button.h"

namespace orbilume::presentation {

QCoro::Task<> showNoticeDialog(QPointer<QWidget> context, QString title, QString text,
                               QvNoticeButton button)
{
    QvDialogBuilder builder = [title, text, button] {
        auto *dialog = new QvBaseDialog(QvBaseDialogOptions{.title = title, .text = text});
        QPointer<QvBaseDialog> shown(dialog);
        const auto closeIt = [shown] {
            if (shown) {
                QvBaseDialog::close(shown);
            }
        };
        const QString ok = QStringLiteral("OK");
        QvButton *close = button == QvNoticeButton::filled
                              ? static_cast<QvButton *>(new QvFilledButton(ok, closeIt))
                              : static_cast<QvButton *>(new QvTonalButton(ok, closeIt));
        close->setObjectName(QStringLiteral("QvNoticeOkButton"));
        dialog->setContent(new QvDialogButtons(nullptr, {QvDialogButtons::flexibleSpace, close}));
        return dialog;
    };
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(context, std::move(builder), std::move(options));
    co_await showing;
}

} // namespace orbilume::presentation
