#include "hcl_curve_picture.h"

#include "presentation/kit/theme_manager.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orbilume::presentation {

namespace {

constexpr int kWarm = 2700;
constexpr int kCold = 6500;

} // namespace

const std::vector<std::pair<qreal, int>> &HclCurvePicture::points()
{
    static const std::vector<std::pair<qreal, int>> curve{
        {0, 2700},  {6, 2700},  {8, 4000},  {11, 6000}, {13, 6500},
        {16, 5000}, {19, 3500}, {21, 2700}, {24, 2700},
    };
    return curve;
}

HclCurvePicture::HclCurvePicture(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HclCurvePicture"));
    setMinimumHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void HclCurvePicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QvThemeData &theme = qvTheme();
    QFont font = theme.texts.caption.font();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int left = metrics.horizontalAdvance(QStringLiteral("6500 K")) + 12;
    // The hour labels stand centred under their line: "24:00" needs half its
    // width right of the plot.
    const int right = metrics.horizontalAdvance(QStringLiteral("24:00")) / 2 + 4;
    const QRectF plot(left, 12, width() - left - right, height() - 12 - metrics.height() - 12);
    const auto at = [&plot](qreal hour, int kelvin) {
        return QPointF(plot.left() + plot.width() * hour / 24,
                       plot.bottom() - plot.height() * (kelvin - kWarm) / qreal(kCold - kWarm));
    };

    // Grid: the kelvin at the side, every three hours below.
    painter.setPen(QPen(theme.dividerColor, 1));
    for (int kelvin : {kWarm, 4000, 5000, kCold}) {
        const QPointF y = at(0, kelvin);
        painter.drawLine(QPointF(plot.left(), y.y()), QPointF(plot.right(), y.y()));
    }
    painter.setPen(theme.hintColor);
    for (int kelvin : {kWarm, 4000, 5000, kCold}) {
        const QPointF y = at(0, kelvin);
        painter.drawText(QRectF(0, y.y() - metrics.height() / 2.0, left - 8, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 K").arg(kelvin));
    }
    for (int hour = 0; hour <= 24; hour += 3) {
        const QPointF x = at(hour, kWarm);
        painter.drawText(QRectF(x.x() - 24, plot.bottom() + 6, 48, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
    }

    // The curve over a fill from warm (bottom) to cold (top).
    QPainterPath line;
    for (const auto &[hour, kelvin] : points()) {
        const QPointF point = at(hour, kelvin);
        if (line.isEmpty()) {
            line.moveTo(point);
        } else {
            line.lineTo(point);
        }
    }
    QPainterPath area = line;
    area.lineTo(at(24, kWarm));
    area.lineTo(at(0, kWarm));
    area.closeSubpath();
    QLinearGradient fill(plot.bottomLeft(), plot.topLeft());
    fill.setColorAt(0, QColor::fromRgba(0x55FC9027));
    fill.setColorAt(1, QColor::fromRgba(0x55209FFF));
    painter.fillPath(area, fill);
    painter.setPen(QPen(theme.primaryColor, 2.5));
    painter.drawPath(line);
}

} // namespace orbilume::presentation
