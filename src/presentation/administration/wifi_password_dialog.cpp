/*
 * Asks for a Wi-Fi password and hands it back as an optional text to the coroutine that showed the
 * dialog. Submitting the field and pressing the confirm button both close the dialog with the
 * typed text, while cancel closes it without one. The two buttons are created once and then moved
 * between a row and a stack whenever a resize changes which of them fits.
 */
#include "wifi_password_dialog.h"

#include "admin_dialog_options.h"
#include "password_limits.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_field.h"

#include <QBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// A free function, because the base class needs the options before any member of the dialog
// exists.
QvBaseDialogOptions frame(const l10n::AppLocalizations &texts, const QString &ssid)
{
    QvBaseDialogOptions options;
    options.title = texts.simple_text_constant_password();
    options.text = texts.wifi_password_dialog_text(ssid);
    return options;
}

} // namespace

WifiPasswordDialog::WifiPasswordDialog(const l10n::AppLocalizations &texts, const QString &ssid)
    : QvBaseDialog(frame(texts, ssid))
    , m_cancelLabel(texts.simple_text_constant_cancel())
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::lg()));
    QvTextFieldOptions options;
    options.hintText = texts.simple_text_constant_password();
    options.maxLength = kPasswordMaxLength;
    options.autofocus = true;
    // The text is passed on as it is, so an empty password is a valid result too.
    options.onSubmitted = [this](const QString &text) { closeWithResult(text, this); };
    m_password = new QvPasswordInputField(options);
    m_password->setObjectName(QStringLiteral("WifiPasswordDialogPasswordInputField"));
    column->addWidget(m_password);
    auto *cancel = new QvOutlineButton(m_cancelLabel, [this] { close(this); });
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto *confirm = new QvTonalButton(texts.simple_text_constant_confirm(),
                                      [this] { closeWithResult(m_password->text(), this); });
    confirm->setObjectName(QStringLiteral("ConfirmButton"));
    m_cancel = cancel;
    m_confirm = confirm;
    m_buttons = new QWidget;
    // The direction is provisional; the buttons enter this layout in arrangeButtons.
    new QBoxLayout(QBoxLayout::LeftToRight, m_buttons);
    m_buttons->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_buttons);
    setContent(content);
    arrangeButtons();
}

bool WifiPasswordDialog::hasEnoughSpaceForButtonsInRow(int width, const QString &cancelLabel)
{
    // Estimates 8 pixels per character of the cancel label plus 260 for everything else. "Cancel"
    // has 6 characters, which gives 308: a window 309 wide gets the row, one 308 wide the stack.
    return width > 8 * cancelLabel.size() + 260;
}

void WifiPasswordDialog::resizeEvent(QResizeEvent *event)
{
    QvBaseDialog::resizeEvent(event);
    arrangeButtons();
}

void WifiPasswordDialog::arrangeButtons()
{
    // Measures the window and not the dialog, so the dialog's own width does not affect the
    // choice.
    const bool inRow =
        hasEnoughSpaceForButtonsInRow(QvResponsive::windowSize(this).width(), m_cancelLabel);
    // m_inRow is empty at first and equals neither true nor false, so the first call arranges the
    // buttons in any case. Later calls go on just when the choice flips.
    if (m_inRow == inRow) {
        return;
    }
    m_inRow = inRow;
    auto *layout = static_cast<QBoxLayout *>(m_buttons->layout());
    layout->removeWidget(m_cancel);
    layout->removeWidget(m_confirm);
    // With the buttons taken out, what can remain is the stretch of an earlier row. It must go, or
    // it would add a gap to the stack.
    while (layout->count() > 0) {
        delete layout->takeAt(0);
    }
    layout->setDirection(inRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In the stack the cancel button has no alignment and fills the width, while confirm keeps to
    // the right in both arrangements.
    layout->addWidget(m_cancel, 0, inRow ? Qt::AlignLeft : Qt::Alignment());
    if (inRow) {
        layout->addStretch();
    }
    layout->addWidget(m_confirm, 0, Qt::AlignRight);
}

// The arguments are taken by value because the coroutine still needs them after the caller has
// moved on. The texts come as a pointer and must outlive the dialog.
QCoro::Task<std::optional<QString>> WifiPasswordDialog::ask(QPointer<QWidget> context,
                                                            const l10n::AppLocalizations *texts,
                                                            QString ssid)
{
    auto showing = showQvDialog<QString>(
        context, [texts, ssid] { return new WifiPasswordDialog(*texts, ssid); },
        withoutLoader<QString>());
    std::optional<QString> password = co_await showing;
    co_return password;
}

} // namespace orbilume::presentation
