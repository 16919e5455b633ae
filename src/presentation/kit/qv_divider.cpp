#include "qv_divider.h"

#include "presentation/kit/theme_manager.h"

#include <QFrame>

namespace orbilume::presentation {

QWidget *qvDivider(Qt::Orientation orientation, QColor color)
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("QvDivider"));
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color.isValid() ? color : qvTheme().dividerColor);
    line->setPalette(palette);
    return line;
}

} // namespace orbilume::presentation
