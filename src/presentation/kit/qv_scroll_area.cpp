/*
 * Runs a scroll area with two vertical bars: the area's own, hidden, holds range and position, and
 * m_bar, laid over the content, mirrors it for the pointer. Range and value signals flow from the
 * first to the second, and dragging the second writes the value back. Scrolling or hovering over
 * the right strip shows m_bar, and a timer on the animation clock hides it.
 */
#include "presentation/kit/qv_scroll_area.h"

#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/theme_manager.h"

#include <QHoverEvent>

namespace orbilume::presentation {

QvScrollArea::QvScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
    , m_bar(new QvScrollBar(Qt::Vertical, this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area's own bar keeps the range and takes the wheel, but never
    // shows: it would take its breadth from the content. The bar the
    // pointer sees lies over the content and mirrors it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must precede the connections below: it replaces the area's bars, and Qt deletes the ones
    // they replace.
    useQvScrollBars(this);
    m_bar->setObjectName(QStringLiteral("QvScrollAreaBar"));
    m_bar->hide();
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &QvScrollArea::followRange);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &QvScrollArea::followValue);
    // The two value connections form a circle that stops by itself, because setValue() emits
    // nothing when the value is unchanged.
    connect(m_bar, &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(m_bar, &QScrollBar::sliderReleased, this, &QvScrollArea::hideBarLater);
    setAttribute(Qt::WA_Hover);
    setWidget(content);
    // The scroll area fills both with the palette; the surface shows through instead.
    viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which switches the content's background filling on.
    content->setAutoFillBackground(false);
}

bool QvScrollArea::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const bool onStrip = onBarStrip(static_cast<QHoverEvent *>(event)->position().toPoint());
        if (onStrip != m_pointerOnStrip) {
            m_pointerOnStrip = onStrip;
            if (onStrip) {
                showBar();
            } else {
                hideBarLater();
            }
        }
        break;
    }
    case QEvent::HoverLeave:
        // Cleared first, since hideBarLater() does nothing while the flag is set. Without a clock
        // no timer can run, so the bar is then hidden at once.
        m_pointerOnStrip = false;
        hideBarLater();
        if (ThemeManager::instance().animationClock() == nullptr) {
            m_bar->hide();
        }
        break;
    default: break;
    }
    return QScrollArea::event(event);
}

void QvScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeBar();
}

void QvScrollArea::followRange(int minimum, int maximum)
{
    m_bar->setRange(minimum, maximum);
    m_bar->setPageStep(verticalScrollBar()->pageStep());
    m_bar->setSingleStep(verticalScrollBar()->singleStep());
    if (maximum <= minimum) {
        m_hide.cancel();
        m_bar->hide();
    }
}

void QvScrollArea::followValue(int value)
{
    m_bar->setValue(value);
    // Each step restarts the wait: with the pointer off the strip, scrolling at 0 and 600 ms hides
    // the bar at 1600 ms.
    showBar();
    hideBarLater();
}

void QvScrollArea::placeBar()
{
    const QRect view = viewport()->geometry();
    // QRect::right() is the last pixel inside, hence the + 1: for a 300 wide viewport at 0 and an
    // extent of, say, 8, the bar starts at 292 and ends on 299. onBarStrip() tests the same
    // columns.
    m_bar->setGeometry(view.right() + 1 - QvScrollBar::kExtent, view.top(), QvScrollBar::kExtent,
                       view.height());
    m_bar->setPageStep(verticalScrollBar()->pageStep());
}

void QvScrollArea::showBar()
{
    if (verticalScrollBar()->maximum() <= verticalScrollBar()->minimum()) {
        return;
    }
    m_hide.cancel();
    placeBar();
    m_bar->show();
    m_bar->raise();
}

void QvScrollArea::hideBarLater()
{
    core::Clock *clock = ThemeManager::instance().animationClock();
    // No wait starts while the pointer is on the strip or the thumb is held; leaving the strip or
    // releasing the thumb calls this again.
    if (clock == nullptr || m_pointerOnStrip || m_bar->isSliderDown()) {
        return;
    }
    m_hide = clock->startTimer(kBarLingers, [this] { m_bar->hide(); });
}

bool QvScrollArea::onBarStrip(QPoint position) const
{
    const QRect view = viewport()->geometry();
    return view.contains(position) && position.x() > view.right() - QvScrollBar::kExtent;
}

} // namespace orbilume::presentation
