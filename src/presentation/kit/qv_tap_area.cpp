/*
 * Turns a left-button release inside a widget into a callback, and builds the thin themed divider.
 */
#include "presentation/kit/qv_tap_area.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/theme_manager.h"

#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

QvTapArea::QvTapArea(QWidget *child, std::function<void()> onTap, QMargins margins, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margins);
    layout->addWidget(child);
}

void QvTapArea::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt keeps sending mouse events to the pressed widget until release, so a press dragged
    // outside ends here and must not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && m_onTap) {
        callControlCallback(this, [this] { m_onTap(); });
    }
    QWidget::mouseReleaseEvent(event);
}

QFrame *qvDivider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    // Auto-fill paints the palette's Window colour, which is why that role is the one set below.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, qvTheme().dividerColor);
    line->setPalette(palette);
    return line;
}

} // namespace orbilume::presentation
