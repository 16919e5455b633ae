/*
 * Draws a tinted pictogram as a button and runs the given action on a click; the tint is looked up
 * at each paint, so a theme change needs no more than a repaint.
 */
#include "presentation/kit/qv_icon_button.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QPainter>

namespace orbilume::presentation {

QvIconButton::QvIconButton(AppIcons icon, std::function<void()> onPressed, int size,
                           std::optional<QColor> colorFilter, bool fixedWidth, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_onPressed(std::move(onPressed))
    , m_size(size)
    , m_colorFilter(std::move(colorFilter))
    , m_fixedWidth(fixedWidth)
{
    // Tab can reach the button, but a click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setEnabled(static_cast<bool>(m_onPressed));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed) {
            callControlCallback(this, [this] { m_onPressed(); });
        }
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvIconButton::setIcon(AppIcons icon)
{
    m_icon = icon;
    update();
}

// An empty value returns the button to the theme's primary colour.
void QvIconButton::setColorFilter(std::optional<QColor> colorFilter)
{
    m_colorFilter = std::move(colorFilter);
    update();
}

QColor QvIconButton::tint() const
{
    return m_colorFilter.value_or(qvTheme().primaryColor);
}

// Size 24 gives 64 x 36, or 24 x 36 with a fixed width; size 80 gives 80 x 80 either way.
QSize QvIconButton::sizeHint() const
{
    // The platform's plain button is at least 64 x 36 unless it is as wide as its picture.
    return {m_fixedWidth ? m_size : qMax(m_size, 64), qMax(m_size, 36)};
}

void QvIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap pixmap =
        QvIconRenderer::instance().pixmap(m_icon, m_size, tint(), devicePixelRatioF());
    // Centres the picture: at 24 in a 64 x 36 button it starts at x 20, y 6. The overlay is
    // painted afterwards, so it lies on top.
    painter.drawPixmap(QPoint((width() - m_size) / 2, (height() - m_size) / 2), pixmap);
    paintStateOverlay(painter, roundedShape(rect(), 6), tint(), *this);
}

void QvIconButton::enterEvent(QEnterEvent *event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void QvIconButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace orbilume::presentation
