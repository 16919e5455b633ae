/*
 * Provides the confirm and cancel buttons and the block that lays them out under a dialog's
 * content. Each button passes itself to its close function, which uses it to find the dialog to
 * end. An empty close function means different things: it disables confirm, while cancel falls
 * back to closing without a result.
 */
#include "presentation/kit/dialogs/qv_dialog_buttons.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/qv_responsive.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

QvDialogConfirmButton::QvDialogConfirmButton(const l10n::AppLocalizations &texts,
                                             std::optional<QString> text, QvDialogClose close,
                                             QWidget *parent)
    : QvFilledButton(text.value_or(texts.simple_text_constant_confirm()), {}, false, false, parent)
{
    setObjectName(QStringLiteral("QvDialogConfirm"));
    setClose(std::move(close));
}

// May be called again at any time, for instance when edited input becomes valid or invalid; each
// call replaces the previous action.
void QvDialogConfirmButton::setClose(QvDialogClose close)
{
    // Without an action the button is disabled: a null value cannot be confirmed.
    if (close) {
        setOnPressed([this, close = std::move(close)] { close(this); });
    } else {
        setOnPressed({});
    }
}

QvDialogCancelButton::QvDialogCancelButton(const l10n::AppLocalizations &texts,
                                           std::optional<QString> text, QvDialogClose close,
                                           QWidget *parent)
    : QvOutlineButton(text.value_or(texts.simple_text_constant_cancel()), {}, false, false, parent)
{
    setObjectName(QStringLiteral("QvDialogCancel"));
    setOnPressed([this, close = std::move(close)] {
        // Data without a value arrives here as an empty function, so such a cancel button still
        // closes the dialog.
        if (close) {
            close(this);
        } else {
            QvBaseDialog::close(this);
        }
    });
}

QvDialogButtons::QvDialogButtons(QWidget *content, std::vector<QWidget *> buttons, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (content != nullptr) {
        column->addSpacing(Insets::px(Insets::med()));
        column->addWidget(content);
    }
    if (buttons.empty()) {
        return;
    }
    column->addSpacing(Insets::px(Insets::xl()));
    auto *row = new QHBoxLayout;
    row->setSpacing(Insets::px(Insets::xs()));
    // The two outer stretches share the spare width and centre the buttons. A flexible space has
    // factor 1 against their 0 and takes it all: cancel, space, confirm puts the buttons at
    // opposite ends.
    row->addStretch(0);
    for (QWidget *button : buttons) {
        if (button == flexibleSpace) {
            row->addStretch(1);
        } else {
            row->addWidget(button);
        }
    }
    row->addStretch(0);
    column->addLayout(row);
}

} // namespace orbilume::presentation
