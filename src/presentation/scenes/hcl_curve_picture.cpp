/*
 * Draws a pixmap that shrinks with the widget but never grows past 600 by 220. The image is loaded
 * at construction and again on each theme change, which also schedules a repaint, so painting only
 * draws the pixmap already held.
 */
#include "hcl_curve_picture.h"

#include "presentation/kit/theme_manager.h"

#include <QPainter>

namespace orbilume::presentation {

namespace {

// The images' own size at a device-pixel ratio of 1.
constexpr QSize kSize(600, 220);

} // namespace

HclCurvePicture::HclCurvePicture(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HclCurvePicture"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    load();
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        load();
        update();
    });
}

QString HclCurvePicture::asset()
{
    return ThemeManager::instance().isDarkMode()
               ? QStringLiteral(":/assets/images/hcl_curve/hcl-kurve-dark.png")
               : QStringLiteral(":/assets/images/hcl_curve/hcl-kurve-bright.png");
}

void HclCurvePicture::load()
{
    m_picture = QPixmap(asset());
}

int HclCurvePicture::heightForWidth(int width) const
{
    // Multiplying before dividing keeps the proportion in integers: a width of 300 gives 300 * 220
    // / 600 = 110, while 900 gives 330 and is cut to 220.
    return qMin(kSize.height(), width * kSize.height() / kSize.width());
}

QSize HclCurvePicture::sizeHint() const
{
    return kSize;
}

void HclCurvePicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At most its own size, kept in proportion and at the start of the row.
    const QSize shown = kSize.scaled(size().boundedTo(kSize), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(QPoint(0, 0), shown), m_picture);
}

} // namespace orbilume::presentation
