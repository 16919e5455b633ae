/*
 * Opens a plain base dialog with a single OK button and waits until it is closed. The builder
 * creates the dialog and its button, and showQvDialog runs it; no result is handed back.
 */
#include "qv_notice_dialog.h"

#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_button.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

QCoro::Task<> showNoticeDialog(QPointer<QWidget> context, QString title, QString text,
                               QvNoticeButton button, QvNoticeButtonPlace place)
{
    // Captures copies, so the builder does not depend on this function's parameters when it runs.
    QvDialogBuilder builder = [title, text, button, place] {
        auto *dialog = new QvBaseDialog(QvBaseDialogOptions{.title = title, .text = text});
        // The handler is needed before the button exists and holds the dialog weakly, so a press
        // after the dialog is gone does nothing.
        QPointer<QvBaseDialog> shown(dialog);
        const auto closeIt = [shown] {
            if (shown) {
                QvBaseDialog::close(shown);
            }
        };
        const QString ok = QStringLiteral("OK");
        // The casts give both branches one common pointer type, which the conditional operator
        // needs.
        QvButton *close = button == QvNoticeButton::filled
                              ? static_cast<QvButton *>(new QvFilledButton(ok, closeIt))
                              : static_cast<QvButton *>(new QvTonalButton(ok, closeIt));
        close->setObjectName(QStringLiteral("QvNoticeOkButton"));
        if (place == QvNoticeButtonPlace::rowEnd) {
            dialog->setContent(
                new QvDialogButtons(nullptr, {QvDialogButtons::flexibleSpace, close}));
        } else {
            auto *column = new QWidget;
            auto *layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(close, 0, Qt::AlignLeft);
            dialog->setContent(column);
        }
        return dialog;
    };
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(context, std::move(builder), std::move(options));
    // The bool is only the type the opener asks for; OK closes without a value, so the outcome is
    // dropped.
    co_await showing;
}

} // namespace orbilume::presentation
