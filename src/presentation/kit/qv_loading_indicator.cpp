/*
 * Paints a spinning wheel and a thin progress bar, both driven by endless 0 to 1 animations. An
 * animation step merely asks for a repaint; the paint code reads the animation's current value and
 * works out the geometry from it, so no other motion state is kept. Show and hide events start and
 * stop the animations, which keeps hidden widgets from causing timer work. Colours are read from
 * the theme while painting, so a theme change needs no more than an update.
 */
#include "presentation/kit/qv_loading_indicator.h"

#include "presentation/kit/theme_manager.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace orbilume::presentation {

namespace {

constexpr int kDiameter = 36;
constexpr qreal kStroke = 4;

} // namespace

QvLoadingIndicator::QvLoadingIndicator(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("QvLoadingIndicator"));
    setMinimumSize(kDiameter, kDiameter);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1400);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

bool QvLoadingIndicator::isSpinning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void QvLoadingIndicator::showEvent(QShowEvent *event)
{
    m_animation->start();
    QWidget::showEvent(event);
}

void QvLoadingIndicator::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    QWidget::hideEvent(event);
}

void QvLoadingIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_animation->currentValue().toDouble();
    const QRectF box(QPointF((width() - kDiameter) / 2.0, (height() - kDiameter) / 2.0),
                     QSizeF(kDiameter, kDiameter));
    // A pen draws centred on its path, so the arc is inset by half the stroke: a 32 pixel circle
    // whose outer edge just fills the 36 pixel box.
    const QRectF arc = box.adjusted(kStroke / 2, kStroke / 2, -kStroke / 2, -kStroke / 2);
    // The arc turns once per cycle while it grows and shrinks, as the
    // platform's indeterminate wheels do.
    const qreal sweep = 90 + 180 * std::sin(t * M_PI);
    // 90 degrees is the top of the circle, and a falling angle runs clockwise. At t = 0 the sweep
    // is 90; at t = 0.5 it is 270 and start is -270, the top again; at t = 1 both are back where
    // they began, so the loop restarts without a jump.
    const qreal start = 90 - t * 720;
    QPen pen(qvTheme().colors.strongForeground, kStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // drawArc takes sixteenths of a degree and counts counter-clockwise as positive, hence the
    // factor 16 and the negated sweep.
    painter.drawArc(arc, qRound(start * 16), qRound(-sweep * 16));
}

QvLinearProgressIndicator::QvLinearProgressIndicator(qreal value, Track track, QWidget *parent)
    : QWidget(parent)
    , m_value(qBound(0.0, value, 1.0))
    , m_track(track)
    , m_sweep(new QVariantAnimation(this))
{
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(1500);
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvLinearProgressIndicator::setValue(qreal value)
{
    // Values outside the range are clamped, so 1.2 becomes 1 and the bar never grows past the
    // track.
    m_value = qBound(0.0, value, 1.0);
    update();
}

void QvLinearProgressIndicator::setIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
    // A hidden bar is not started here; showEvent does it once the bar appears. Setting true again
    // while it runs does not restart the sweep.
    if (m_indeterminate && isVisible()) {
        m_sweep->start();
    } else if (!m_indeterminate) {
        m_sweep->stop();
    }
    update();
}

QRectF QvLinearProgressIndicator::barRect() const
{
    if (m_indeterminate) {
        // A segment of 0.4 of the track enters at the left and leaves at the right.
        constexpr qreal kSegment = 0.4;
        // It starts near the middle, so the bar shows at once.
        const qreal t = std::fmod(m_sweep->currentValue().toDouble() + 0.45, 1.0);
        // With a width of 200 and the animation at 0, t is 0.45 and the segment runs from 46 to
        // 126, which is 0.4 of the track. Clamping cuts it off at both edges, so it is empty at t
        // = 0 and shrinks to nothing near t = 1, and the wrap made by fmod does not show.
        const qreal left = qMax(0.0, (t * (1 + kSegment) - kSegment) * width());
        const qreal right = qMin(qreal(width()), t * (1 + kSegment) * width());
        return QRectF(left, 0, qMax(0.0, right - left), height());
    }
    return QRectF(0, 0, width() * m_value, height());
}

void QvLinearProgressIndicator::showEvent(QShowEvent *event)
{
    if (m_indeterminate) {
        m_sweep->start();
    }
    QWidget::showEvent(event);
}

void QvLinearProgressIndicator::hideEvent(QHideEvent *event)
{
    m_sweep->stop();
    QWidget::hideEvent(event);
}

void QvLinearProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QvThemeData &theme = qvTheme();
    const QvColorScheme &scheme = theme.colorScheme;
    if (m_track == Track::secondaryContainer) {
        painter.fillRect(rect(), scheme.secondaryContainer);
        painter.fillRect(barRect(), scheme.primary);
        return;
    }
    painter.fillRect(rect(), scheme.surface);
    painter.setPen(QPen(theme.hintColor, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1 pixel frame line fully inside the widget. The bar is filled
    // afterwards and covers the frame where they overlap.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillRect(barRect(), scheme.primary);
}

} // namespace orbilume::presentation
