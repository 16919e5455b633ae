#include "presentation/kit/qv_scroll_area.h"

#include "presentation/kit/qv_scroll_bar.h"

namespace orbilume::presentation {

QvScrollArea::QvScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useQvScrollBars(this);
    setWidget(content);
    // The scroll area fills both with the palette; the surface shows through instead.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

} // namespace orbilume::presentation
