#pragma once

#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvPasswordInputField;

/// Asks for the password of the Wi-Fi network `ssid`: "Confirm" (or the
/// field's submit) closes it with the text, "Cancel" without a result. The
/// buttons stand in one row when the window is wide enough, else stacked.
class WifiPasswordDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = QString;

    WifiPasswordDialog(const l10n::AppLocalizations &texts, const QString &ssid);

    /// Whether a window of `width` holds both buttons in one row.
    static bool hasEnoughSpaceForButtonsInRow(int width, const QString &cancelLabel);

    /// Shows the dialog over `context`'s window; the typed password, or none.
    static QCoro::Task<std::optional<QString>>
    ask(QPointer<QWidget> context, const l10n::AppLocalizations *texts, QString ssid);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrangeButtons();

    QString m_cancelLabel;
    QvPasswordInputField *m_password;
    QWidget *m_cancel;
    QWidget *m_confirm;
    QWidget *m_buttons;
    std::optional<bool> m_inRow;
};

} // namespace orbilume::presentation
