#include "qv_divider.h"

#include "presentation/kit/theme_manager.h"

namespace orbilume::presentation {

QWidget *QvDivider::line()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("QvDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, qvTheme().dividerColor);
    line->setPalette(palette);
    return line;
}

} // namespace orbilume::presentation
