/*
 * Builds a hint whose check box and close button share one flag, m_dontShowAgain. The box writes
 * it on each change, and the button reads it at the moment of the press and closes the dialog with
 * it.
 */
#include "presentation/kit/dialogs/qv_hint_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

QvHintDialog::QvHintDialog(const l10n::AppLocalizations &texts, const QString &title,
                           const QString &text, bool showDontShowAgain,
                           std::optional<QString> closeButtonText)
    : QvBaseDialog({.title = title, .text = text})
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int margin = Insets::px(Insets::lg());
    column->setContentsMargins(0, margin, 0, margin);
    column->setSpacing(0);
    if (showDontShowAgain) {
        auto *row = new QHBoxLayout;
        row->setSpacing(Insets::px(Insets::med()));
        // The box starts unchecked to match the flag's initial false. Without a box nothing
        // changes the flag, so the close button returns false.
        auto *box = new QvCheckBox(false, [this](bool value) { m_dontShowAgain = value; });
        box->setObjectName(QStringLiteral("QvHintDialogDontShowAgainCheckbox"));
        row->addWidget(box);
        auto *label = new QvLabel(texts.hint_dialog_dont_show_again(), qvTheme().texts.body);
        label->setMaxLines(2);
        row->addWidget(label, 1);
        column->addLayout(row);
        column->addSpacing(margin);
    }
    if (closeButtonText) {
        // The flag's type makes this a bool result, which must agree with the Result type that the
        // opener awaits. Ending the dialog by other means passes no value, so the flag is then not
        // reported.
        auto *close =
            new QvTonalButton(*closeButtonText, [this] { closeWithResult(m_dontShowAgain, this); });
        close->setObjectName(QStringLiteral("QvDialogConfirm"));
        column->addWidget(close, 0, Qt::AlignRight);
    }
    setContent(content);
}

} // namespace orbilume::presentation
