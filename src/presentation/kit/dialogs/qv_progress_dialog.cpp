#include "presentation/kit/dialogs/qv_progress_dialog.h"

#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

QvProgressDialog::QvProgressDialog(const QString &title, const QString &progressText,
                                   const QString &text,
                                   std::optional<QvButtonData<bool>> cancelButtonData)
    : QvBaseDialog({.title = title, .text = text})
{
    setAllowsBackNavigation(cancelButtonData.has_value());
    auto *progress = new QWidget;
    auto *column = new QVBoxLayout(progress);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    auto *bar = new QvLinearProgressIndicator;
    bar->setIndeterminate(true);
    column->addWidget(bar);
    QvTextStyle style = qvTheme().texts.body;
    style.lineHeight = 1.5;
    auto *label = new QvLabel(progressText, style);
    label->setObjectName(QStringLiteral("QvProgressDialogText"));
    column->addWidget(label);
    setContent(new QvDialogButtons(progress, {}));
}

} // namespace orbilume::presentation
