#include "presentation/floor_plan/floor_plan_label_layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orbilume::presentation {

namespace {

QFont labelFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

void FloorPlanLabelLayout::layOut(Label &label, int width) const
{
    label.width = width;
    const double room = width - 2 * kPadding;
    int size = kLargestFont;
    const double advance16 = QFontMetricsF(labelFont(kLargestFont)).horizontalAdvance(label.name);
    if (advance16 > room && advance16 > 0) {
        // The advance grows about linearly with the font size: start near the fit.
        size = std::clamp(int(std::floor(kLargestFont * room / advance16)), kSmallestFont,
                          kLargestFont);
        while (size > kSmallestFont
               && QFontMetricsF(labelFont(size)).horizontalAdvance(label.name) > room) {
            --size;
        }
    }
    label.font = labelFont(size);
    const QFont &font = label.font;
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(label.name, Qt::ElideRight, std::max(0.0, room));
    label.text = QStaticText(shown);
    label.text.setTextFormat(Qt::PlainText);
    label.text.prepare(QTransform(), font);
    label.size =
        QSizeF(std::min(metrics.horizontalAdvance(shown), std::max(0.0, room)) + 2 * kPadding,
               metrics.height() + 2 * kPadding);
}

void FloorPlanLabelLayout::paint(QPainter &painter, const QString &roomId, const QString &name,
                                 QPointF topLeft, double maxWidth)
{
    if (maxWidth <= 2 * kPadding) {
        return;
    }
    Label &label = m_labels[roomId];
    const int width = int(std::floor(maxWidth));
    if (label.name != name || label.width != width) {
        label.name = name;
        layOut(label, width);
    }
    if (label.text.text().isEmpty()) {
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xA0F5F5F5));
    painter.drawRoundedRect(QRectF(topLeft, label.size), kRadius, kRadius);
    painter.setPen(QColor(0xFF000000));
    painter.setFont(label.font);
    painter.drawStaticText(topLeft + QPointF(kPadding, kPadding), label.text);
}

} // namespace orbilume::presentation
