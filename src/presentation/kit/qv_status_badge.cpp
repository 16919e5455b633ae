/*
 * Paints a filled circle with a bold white sign centred on it, in a fixed square of 16.
 */
#include "qv_status_badge.h"

#include <QPainter>

namespace orbilume::presentation {

QvStatusBadge::QvStatusBadge(QColor fill, QString sign, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_sign(std::move(sign))
{
    setFixedSize(16, 16);
}

void QvStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawEllipse(rect());
    // The circle was drawn without a pen to have no outline; text needs one, or the sign would not
    // appear.
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, m_sign);
}

} // namespace orbilume::presentation
