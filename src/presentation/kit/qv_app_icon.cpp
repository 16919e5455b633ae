/*
 * Draws one tinted icon, fetched from the shared renderer at each paint, so a change of icon,
 * colour or theme takes no more than a repaint.
 */
#include "presentation/kit/qv_app_icon.h"

#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/theme_manager.h"

#include <QPainter>

namespace orbilume::presentation {

QvAppIcon::QvAppIcon(AppIcons icon, int size, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_size(size)
    , m_color(std::move(color))
{
    setFixedSize(size, size);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvAppIcon::setIcon(AppIcons icon)
{
    m_icon = icon;
    update();
}

void QvAppIcon::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

QColor QvAppIcon::effectiveColor() const
{
    // The theme's colour is looked up on each call, not stored, so an icon without its own colour
    // follows a theme change.
    return m_color.value_or(qvTheme().primaryColor);
}

void QvAppIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The pixel ratio is passed along so that the picture can be sharp on high-density screens.
    const QPixmap pixmap =
        QvIconRenderer::instance().pixmap(m_icon, m_size, effectiveColor(), devicePixelRatioF());
    painter.drawPixmap(QPoint((width() - m_size) / 2, (height() - m_size) / 2), pixmap);
}

} // namespace orbilume::presentation
