/*
 * Covers a widget with a picture of its former content and lets that picture fade away. An
 * animation drives the opacity, each new value asks for a repaint, and the end of the run hides
 * the overlay and lets the picture go.
 */
#include "presentation/shell/tab_cross_fade.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace orbilume::presentation {

TabCrossFade::TabCrossFade(QWidget *covered, QWidget *parent)
    : QWidget(parent)
    , m_covered(covered)
    , m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("SessionTabFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(kDuration);
    // The ease curve: a cubic Bezier through (0.25, 0.1) and (0.25, 1).
    QEasingCurve ease(QEasingCurve::BezierSpline);
    ease.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    m_fade->setEasingCurve(ease);
    connect(m_fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_fade, &QVariantAnimation::finished, this, &TabCrossFade::finish);
    hide();
}

void TabCrossFade::start(QPixmap previous)
{
    m_previous = std::move(previous);
    setGeometry(m_covered->geometry());
    raise();
    show();
    // Stopping first makes a fade that is still running begin again at full opacity.
    m_fade->stop();
    m_fade->start();
}

void TabCrossFade::finish()
{
    m_fade->stop();
    m_previous = {};
    hide();
}

void TabCrossFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // At a value of 0.3 the old picture is drawn at 30 percent and the new tab shows through.
    painter.setOpacity(m_fade->currentValue().toDouble());
    painter.drawPixmap(rect(), m_previous);
}

} // namespace orbilume::presentation
