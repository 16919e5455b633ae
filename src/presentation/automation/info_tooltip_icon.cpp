/*
 * Paints an info icon as a button and gives its text out in two ways, as the ordinary hover tool
 * tip and, on a click, as one placed at the icon's lower left corner.
 */
#include "info_tooltip_icon.h"

#include "presentation/kit/app_icons.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/theme_manager.h"

#include <QPainter>
#include <QToolTip>

namespace orbilume::presentation {

InfoTooltipIcon::InfoTooltipIcon(QString text, QWidget *parent)
    : QAbstractButton(parent)
    , m_text(std::move(text))
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_text);
    connect(this, &QAbstractButton::clicked, this, [this] {
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), m_text, this, {}, 30000);
    });
}

void InfoTooltipIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Colour and pixel ratio are looked up at each paint, so the icon fits the current theme and
    // stays sharp on a screen with another scale.
    painter.drawPixmap(0, 0,
                       QvIconRenderer::instance().pixmap(QvStandardIcon::infoOutline, 20,
                                                         qvTheme().iconColor, devicePixelRatioF()));
}

} // namespace orbilume::presentation
