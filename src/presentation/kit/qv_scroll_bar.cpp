#include "presentation/kit/qv_scroll_bar.h"

#include "presentation/kit/theme_manager.h"

#include <QAbstractScrollArea>

namespace orbilume::presentation {

namespace {

QString rgba(QColor color, qreal opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(opacity * 255));
}

} // namespace

QvScrollBar::QvScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    setObjectName(QStringLiteral("QvScrollBar"));
    // The bar never takes the keyboard focus: the content it scrolls does.
    setFocusPolicy(Qt::NoFocus);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &QvScrollBar::applyTheme);
    applyTheme();
}

void QvScrollBar::applyTheme()
{
    // A style sheet of the bar alone, made from the theme like the dropdown
    // menu's: it is the one way to drop the platform's arrows and track.
    const QColor thumb = qvTheme().colorScheme.onSurface;
    const QString across =
        orientation() == Qt::Vertical ? QStringLiteral("width") : QStringLiteral("height");
    const QString along =
        orientation() == Qt::Vertical ? QStringLiteral("min-height") : QStringLiteral("min-width");
    setStyleSheet(QStringLiteral("QScrollBar { background: transparent; border: none;"
                                 " %1: %2px; margin: %6px; }"
                                 "QScrollBar::handle { background: %3; border-radius: 3px;"
                                 " %4: 32px; }"
                                 "QScrollBar::handle:hover { background: %5; }"
                                 "QScrollBar::add-line, QScrollBar::sub-line { border: none;"
                                 " background: none; width: 0px; height: 0px; }"
                                 "QScrollBar::add-page, QScrollBar::sub-page {"
                                 " background: none; }")
                      .arg(across, QString::number(kExtent), rgba(thumb, 0.3), along,
                           rgba(thumb, 0.5), QString::number(kMargin)));
}

void useQvScrollBars(QAbstractScrollArea *area)
{
    area->setVerticalScrollBar(new QvScrollBar(Qt::Vertical));
    area->setHorizontalScrollBar(new QvScrollBar(Qt::Horizontal));
}

} // namespace orbilume::presentation
