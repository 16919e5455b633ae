/*
 * Shows a bar, with an optional line of text below it, that runs indeterminate until setProgress
 * gets a fraction. The caller drives it through that method; nothing here ends the dialog by
 * itself when the bar is full.
 */
#include "presentation/kit/dialogs/qv_progress_dialog.h"

#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

QvProgressDialog::QvProgressDialog(const QString &title, const QString &progressText,
                                   const QString &text,
                                   std::optional<QvButtonData<bool>> cancelButtonData)
    : QvBaseDialog({.title = title, .text = text})
{
    // Back navigation can end the dialog only if cancel data was given.
    setAllowsBackNavigation(cancelButtonData.has_value());
    auto *progress = new QWidget;
    auto *column = new QVBoxLayout(progress);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    m_bar = new QvLinearProgressIndicator;
    m_bar->setObjectName(QStringLiteral("QvProgressDialogBar"));
    m_bar->setIndeterminate(true);
    column->addWidget(m_bar);
    if (!progressText.isEmpty()) {
        QvTextStyle style = qvTheme().texts.body;
        style.lineHeight = 1.5;
        auto *label = new QvLabel(progressText, style);
        label->setObjectName(QStringLiteral("QvProgressDialogText"));
        column->addWidget(label);
    }
    // With an empty button list QvDialogButtons stops after the content, so no gap or row follows
    // the bar.
    setContent(new QvDialogButtons(progress, {}));
}

// None switches the bar back to indeterminate, and a later fraction makes it determinate again.
// Fractions are clamped: 1.2 shows as 1.0 and -0.1 as 0.0.
void QvProgressDialog::setProgress(std::optional<qreal> fraction)
{
    m_bar->setIndeterminate(!fraction);
    if (fraction) {
        m_bar->setValue(std::clamp(*fraction, 0.0, 1.0));
    }
}

} // namespace orbilume::presentation
