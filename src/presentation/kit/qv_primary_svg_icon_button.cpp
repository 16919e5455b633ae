/*
 * Paints a fixed-size button with a centred pictogram and runs a callback when clicked. Colours
 * the caller left out are looked up in the theme at each paint, so a theme change or a hover needs
 * just a repaint.
 */
#include "presentation/kit/qv_primary_svg_icon_button.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QPainter>

namespace orbilume::presentation {

QvPrimarySvgIconButton::QvPrimarySvgIconButton(AppIcons icon, std::function<void()> onPressed,
                                               std::optional<QColor> background,
                                               std::optional<QColor> iconColor, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_background(std::move(background))
    , m_iconColor(std::move(iconColor))
{
    // Tab reaches the button, but a click does not take the focus from the widget that has it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this, onPressed = std::move(onPressed)] {
        // An empty callback is allowed; the click then does nothing.
        if (onPressed) {
            callControlCallback(this, onPressed);
        }
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvPrimarySvgIconButton::paintEvent(QPaintEvent *)
{
    const auto &theme = qvTheme();
    const QColor iconColor = m_iconColor.value_or(theme.colorScheme.surface);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape uses the constant 40 of sizeHint instead of the widget's size, so a button resized
    // to something else would still paint 40 x 40 at its top left.
    const QPainterPath shape = roundedShape(QRectF(0, 0, 40, 40), 6);
    painter.fillPath(shape, m_background.value_or(theme.colors.buttonFill));
    const QPixmap pixmap =
        QvIconRenderer::instance().pixmap(m_icon, 16, iconColor, devicePixelRatioF());
    // (40 - 16) / 2 = 12 centres the pictogram. It is rendered for the screen's pixel ratio to
    // stay sharp.
    painter.drawPixmap(QPoint(12, 12), pixmap);
    // Drawn last, so the tint for the button's state lies over the pictogram as well as the fill.
    paintStateOverlay(painter, shape, iconColor, *this);
}

void QvPrimarySvgIconButton::enterEvent(QEnterEvent *event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void QvPrimarySvgIconButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace orbilume::presentation
